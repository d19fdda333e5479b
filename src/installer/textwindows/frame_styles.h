#pragma once
// Frame styles of the text windows, 1 to 11.
//
// Each style has eleven code page 437 characters in this order: top-left,
// top-right, bottom-left, bottom-right, horizontal, vertical, left tee,
// right tee, top tee, bottom tee, cross. Frames use the first six.
// Style numbers are part of the window definitions: never renumber.

#include <array>
#include <cstdint>

namespace orbilo::installer {

enum FramePiece : int {
  kTopLeft,
  kTopRight,
  kBottomLeft,
  kBottomRight,
  kHorizontal,
  kVertical,
  kLeftTee,
  kRightTee,
  kTopTee,
  kBottomTee,
  kCross,
  kFramePieces
};

using FrameCharacters = std::array<std::uint8_t, kFramePieces>;

inline constexpr int kFirstFrameStyle = 1;
inline constexpr int kLastFrameStyle = 11;
inline constexpr int kBlankFrameStyle = 7;  // a borderless block, title on its top row

// The characters of a style; styles outside 1 to 11 draw as style 7.
[[nodiscard]] const FrameCharacters& frameCharacters(int style);

}  // namespace orbilo::installer
