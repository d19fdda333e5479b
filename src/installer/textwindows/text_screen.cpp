/*
 * Draws text and framed windows by writing character and attribute pairs into the terminal's
 * screen buffer. Opening a window copies the cells under it into a block from the memory budget
 * and pushes that block on a stack; drawing the frame, clearing the interior and writing into it
 * are separate calls made afterwards. Closing copies the top block back and pops it, which also
 * returns its bytes to the budget.
 */
#include "installer/textwindows/text_screen.h"

#include <algorithm>
#include <cstring>

#include "installer/textwindows/frame_styles.h"

namespace orbilo::installer {

using console::ScreenBuffer;

void TextScreen::putText(int column, int row, std::string_view text, std::uint8_t attribute) {
  // Only the starting cell is checked: a text that begins off the screen is dropped whole, not
  // clipped to its visible part.
  if (!ScreenBuffer::contains(column, row)) return;
  std::uint8_t* memory = buffer().data();
  std::size_t offset = ScreenBuffer::offsetOf(column, row);
  for (const char c : text) {
    if (offset >= ScreenBuffer::kBytes) break;
    memory[offset] = static_cast<std::uint8_t>(c);
    memory[offset + 1] = attribute;
    offset += 2;
  }
}

void TextScreen::saveRect(int column, int row, int width, int height, std::uint8_t* out) const {
  const ScreenBuffer& screen = terminal_.screen();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      *out++ = screen.character(column + x, row + y);
      *out++ = screen.attribute(column + x, row + y);
    }
  }
}

void TextScreen::restoreRect(int column, int row, int width, int height, const std::uint8_t* in) {
  ScreenBuffer& screen = buffer();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x, in += 2) screen.setCell(column + x, row + y, in[0], in[1]);
  }
}

void TextScreen::clearScreen(std::uint8_t attribute) {
  const std::string blanks(ScreenBuffer::kColumns, ' ');
  for (int row = 1; row <= ScreenBuffer::kRows; ++row) putText(1, row, blanks, attribute);
}

void TextScreen::setCursor(int column, int row) { buffer().setCursor(column, row); }

KeyCode TextScreen::readKey() { return terminal_.readKey(); }

int TextScreen::defineWindow(TextWindow& window, std::optional<std::string_view> title, int style,
                             std::uint8_t attribute, std::uint8_t fieldAttribute, int column, int row,
                             int width, int height) {
  // The title comes first because it is the one step that can fail: on -1 no field of the window
  // has changed. The new block is taken while the old title still holds its bytes, so for a moment
  // the budget must cover both.
  if (title) {
    auto memory = memory_.allocate(title->size());
    if (!memory) return -1;
    std::copy(title->begin(), title->end(), reinterpret_cast<char*>(memory->data()));
    window.titleMemory = std::move(*memory);
  }
  // Zero means "keep the present value", so none of these fields can be set to 0 through this
  // call, not even an attribute.
  if (style != 0) window.style = style;
  if (attribute != 0) window.attribute = attribute;
  if (fieldAttribute != 0) window.fieldAttribute = fieldAttribute;
  if (column != 0) window.column = column;
  if (row != 0) window.row = row;
  if (width != 0) window.width = width;
  if (height != 0) window.height = height;
  return 0;
}

int TextScreen::openWindow(const TextWindow& window) {
  if (window.width <= 0 || window.height <= 0) return -1;
  // Two bytes a cell: a 20 x 5 window takes 200 bytes.
  auto save = memory_.allocate(static_cast<std::size_t>(window.width) * window.height * 2);
  if (!save) return -1;
  saveRect(window.column, window.row, window.width, window.height, save->data());
  stack_.push_back(std::move(*save));
  return 0;
}

// Position and size are read from the window again here, so they must not change between
// openWindow and closeWindow, or the saved cells land in the wrong place.
int TextScreen::closeWindow(const TextWindow& window) {
  if (stack_.empty()) return -1;
  const Block& top = stack_.back();
  const std::size_t needed = static_cast<std::size_t>(window.width) * window.height * 2;
  // A window closed out of order must not read past its neighbour's buffer.
  const int height = top.size() >= needed ? window.height : 0;
  // With height 0 nothing is copied, but the block is still popped and its bytes go back to the
  // budget.
  restoreRect(window.column, window.row, window.width, height, top.data());
  stack_.pop_back();
  return 0;
}

void TextScreen::drawFrame(const TextWindow& window) {
  const FrameCharacters& frame = frameCharacters(window.style);
  // The lower bound keeps a width below 2 from turning into a huge repeat count when it is cast to
  // size_t.
  const int inner = std::max(0, window.width - 2);
  auto line = [&](FramePiece left, FramePiece right) {
    std::string text(1, static_cast<char>(frame[left]));
    text.append(static_cast<std::size_t>(inner), static_cast<char>(frame[kHorizontal]));
    text += static_cast<char>(frame[right]);
    return text;
  };
  putText(window.column, window.row, line(kTopLeft, kTopRight), window.attribute);
  putText(window.column, window.row + window.height - 1, line(kBottomLeft, kBottomRight), window.attribute);
  const std::string_view title = window.title();
  if (!title.empty()) {
    // Centres the title over the top line already drawn; an odd blank falls on the right. Width 20
    // and a title of 7 give offset 6, with 6 cells before the title and 7 after it.
    const int offset = (window.width - static_cast<int>(title.size())) / 2;
    putText(window.column + offset, window.row, title, window.attribute);
  }
  const std::string vertical(1, static_cast<char>(frame[kVertical]));
  for (int row = window.row + 1; row < window.row + window.height - 1; ++row) {
    putText(window.column, row, vertical, window.attribute);
    putText(window.column + window.width - 1, row, vertical, window.attribute);
  }
}

void TextScreen::clearWindow(const TextWindow& window) {
  // Below width 3 there is no interior, and width - 2 could go negative before the cast.
  if (window.width < 3) return;
  const std::string blanks(static_cast<std::size_t>(window.width - 2), ' ');
  for (int row = window.row + 1; row < window.row + window.height - 1; ++row) {
    putText(window.column + 1, row, blanks, window.attribute);
  }
}

void TextScreen::writeInWindow(const TextWindow& window, int dx, int dy, std::string_view text,
                               std::uint8_t attribute) {
  putText(window.column + dx, window.row + dy, text, attribute);
}

}  // namespace orbilo::installer
