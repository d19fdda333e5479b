#pragma once
// Text colours that stay readable on whatever the desktop's palette or the
// file's day colours put behind them (light, dark and high-contrast themes).
//
// The measure is the contrast ratio of two colours' relative luminances,
// (L1 + 0.05) / (L2 + 0.05), from 1:1 (the same) to 21:1 (black on white);
// 4.5:1 is what normal text needs to be read comfortably. The better of
// black and white reaches at least 4.58:1 on any colour, so inkOn never
// fails that mark.

#include <QColor>

namespace orbilo::views {

inline constexpr double kReadableContrast = 4.5;

[[nodiscard]] double contrastRatio(const QColor& a, const QColor& b);

// Black or white, whichever contrasts more with `background`.
[[nodiscard]] QColor inkOn(const QColor& background);

// `preferred` where it keeps kReadableContrast on `background`, else inkOn:
// a palette's text colour or the topic rows' blue is kept where it reads.
[[nodiscard]] QColor readableInk(const QColor& preferred, const QColor& background);

}  // namespace orbilo::views
