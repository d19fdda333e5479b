#pragma once
// The text screen: 80 columns x 25 rows of (character, attribute) cells.
//
// Layout, exactly as the old text screen memory (4000 bytes):
//   cell (column, row), both 1-based, at byte offset ((row-1)*80 + (column-1))*2
//   byte +0: character, code page 437
//   byte +1: attribute, background in the high four bits, foreground in the low four
// Programs write into this buffer only; a Terminal shows it. The hardware
// cursor is part of the screen: a position outside 1..80 x 1..25 (the toolkit
// uses column 81, row 25) hides it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace orbilo::console {

class ScreenBuffer {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr int kCells = kColumns * kRows;
  static constexpr std::size_t kBytes = static_cast<std::size_t>(kCells) * 2;

  ScreenBuffer();

  // Byte offset of a cell; the caller keeps column and row within the screen.
  [[nodiscard]] static constexpr std::size_t offsetOf(int column, int row) {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1)) * 2;
  }
  [[nodiscard]] static constexpr bool contains(int column, int row) {
    return column >= 1 && column <= kColumns && row >= 1 && row <= kRows;
  }

  // Cells outside the screen read as blank 0x00 attribute and ignore writes.
  [[nodiscard]] std::uint8_t character(int column, int row) const;
  [[nodiscard]] std::uint8_t attribute(int column, int row) const;
  void setCell(int column, int row, std::uint8_t character, std::uint8_t attribute);

  // Raw screen memory, for the linear writes of putText and for snapshots.
  [[nodiscard]] std::uint8_t* data() { return bytes_.data(); }
  [[nodiscard]] const std::uint8_t* data() const { return bytes_.data(); }

  void setCursor(int column, int row);
  [[nodiscard]] int cursorColumn() const { return cursorColumn_; }
  [[nodiscard]] int cursorRow() const { return cursorRow_; }
  [[nodiscard]] bool cursorVisible() const { return contains(cursorColumn_, cursorRow_); }

  // One row as code page 437 bytes, and as UTF-8 (the pictures of code page
  // 437 for control bytes), for tests and diagnostics.
  [[nodiscard]] std::string rowBytes(int row) const;
  [[nodiscard]] std::string rowUtf8(int row) const;

  friend bool operator==(const ScreenBuffer&, const ScreenBuffer&) = default;

 private:
  std::array<std::uint8_t, kBytes> bytes_{};
  int cursorColumn_ = kColumns + 1;
  int cursorRow_ = kRows;
};

}  // namespace orbilo::console
