#pragma once
// The font measures a layout needs, handed in by the widget (QFontMetrics)
// or by a test (fixed widths per character).

#include <functional>
#include <string_view>

namespace orbilo::views {

struct TextMetrics {
  // Width of a text in logical pixels.
  std::function<int(std::string_view)> width;
  // Height of one line of text.
  int height = 0;
};

// Every character `charWidth` wide, lines `height` high: the measures tests
// reason with.
[[nodiscard]] inline TextMetrics fixedMetrics(int charWidth, int height) {
  return TextMetrics{[charWidth](std::string_view text) { return charWidth * static_cast<int>(text.size()); },
                     height};
}

}  // namespace orbilo::views
