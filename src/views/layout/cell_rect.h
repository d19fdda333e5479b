#pragma once
// A cell of a painted view in window coordinates (logical pixels): left and
// top inside, right and bottom outside, as the old window rectangles were.

#include <compare>

namespace orbilo::views {

struct CellRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  [[nodiscard]] constexpr int width() const { return right - left; }
  [[nodiscard]] constexpr int height() const { return bottom - top; }
  [[nodiscard]] constexpr bool contains(int x, int y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
  [[nodiscard]] constexpr int centreX() const { return left + width() / 2; }
  [[nodiscard]] constexpr int centreY() const { return top + height() / 2; }
  friend constexpr bool operator==(const CellRect&, const CellRect&) = default;
};

}  // namespace orbilo::views
