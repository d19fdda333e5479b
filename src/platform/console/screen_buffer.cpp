/*
 * Keeps the 80 x 25 screen as pairs of character and attribute bytes. Single-cell access checks
 * the position first, and the row readers go through character(), so they share that check.
 */
#include "platform/console/screen_buffer.h"

#include "platform/codec/codec.h"

namespace orbilo::console {

ScreenBuffer::ScreenBuffer() {
  // A fresh text screen shows blanks in light grey on black.
  for (std::size_t i = 0; i < kBytes; i += 2) {
    bytes_[i] = ' ';
    // High four bits 0 for black, low four bits 7 for light grey.
    bytes_[i + 1] = 0x07;
  }
}

std::uint8_t ScreenBuffer::character(int column, int row) const {
  return contains(column, row) ? bytes_[offsetOf(column, row)] : std::uint8_t{' '};
}

std::uint8_t ScreenBuffer::attribute(int column, int row) const {
  return contains(column, row) ? bytes_[offsetOf(column, row) + 1] : std::uint8_t{0};
}

void ScreenBuffer::setCell(int column, int row, std::uint8_t ch, std::uint8_t attr) {
  if (!contains(column, row)) return;
  bytes_[offsetOf(column, row)] = ch;
  bytes_[offsetOf(column, row) + 1] = attr;
}

// Not range-checked, because a position outside the screen is how the cursor gets hidden.
void ScreenBuffer::setCursor(int column, int row) {
  cursorColumn_ = column;
  cursorRow_ = row;
}

std::string ScreenBuffer::rowBytes(int row) const {
  std::string out;
  // A row outside 1..25 gives 80 blanks.
  for (int column = 1; column <= kColumns; ++column) out += static_cast<char>(character(column, row));
  return out;
}

std::string ScreenBuffer::rowUtf8(int row) const {
  std::string out;
  for (int column = 1; column <= kColumns; ++column)
    codec::appendUtf8(out, codec::cp437Glyph(character(column, row)));
  return out;
}

}  // namespace orbilo::console
