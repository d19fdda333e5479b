#pragma once
// The text-window toolkit: direct writes of characters and colours into the
// 80 x 25 screen, and framed windows that save the screen area they cover.
//
// Invariants:
//   - every output goes straight into the screen buffer; the terminal shows
//     it whenever the program waits (readKey, pause) or presents;
//   - open windows form a stack; each holds a save buffer of width x height
//     cells (two bytes a cell, row by row) taken from the MemoryBudget;
//     closeWindow restores the top buffer, so windows are closed in the
//     reverse order of opening and the screen is then exactly as before;
//   - writes never leave the screen memory: a text running past column 80
//     continues on the next row, as on the old screen, and stops at the end.
// Window operations return 0 on success and -1 on failure.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "installer/textwindows/memory_budget.h"
#include "installer/textwindows/text_window.h"
#include "platform/console/key_codes.h"
#include "platform/console/screen_buffer.h"
#include "platform/console/terminal.h"

namespace orbilo::installer {

using console::keys::KeyCode;

class TextScreen {
 public:
  TextScreen(console::Terminal& terminal, MemoryBudget& memory) : terminal_(terminal), memory_(memory) {}
  TextScreen(const TextScreen&) = delete;
  TextScreen& operator=(const TextScreen&) = delete;

  // Screen primitives. Texts are code page 437 bytes.
  void putText(int column, int row, std::string_view text, std::uint8_t attribute);
  void saveRect(int column, int row, int width, int height, std::uint8_t* buffer) const;
  void restoreRect(int column, int row, int width, int height, const std::uint8_t* buffer);
  void clearScreen(std::uint8_t attribute);
  // Column 81, row 25 hides the cursor.
  void setCursor(int column, int row);
  [[nodiscard]] KeyCode readKey();
  [[nodiscard]] std::optional<Block> allocate(std::size_t n) { return memory_.allocate(n); }

  // Window operations. defineWindow sets each field whose argument is not
  // zero, and the title when one is given (-1 when its memory is short).
  [[nodiscard]] int defineWindow(TextWindow& window, std::optional<std::string_view> title, int style,
                                 std::uint8_t attribute, std::uint8_t fieldAttribute, int column, int row,
                                 int width, int height);
  [[nodiscard]] int openWindow(const TextWindow& window);
  // -1 when no window is open.
  int closeWindow(const TextWindow& window);
  void drawFrame(const TextWindow& window);
  void clearWindow(const TextWindow& window);
  // (1, 1) is the first interior cell.
  void writeInWindow(const TextWindow& window, int dx, int dy, std::string_view text, std::uint8_t attribute);

  [[nodiscard]] std::size_t openWindowCount() const { return stack_.size(); }
  [[nodiscard]] console::ScreenBuffer& buffer() { return terminal_.screen(); }
  [[nodiscard]] console::Terminal& terminal() { return terminal_; }

  // The cursor position that hides the cursor.
  static constexpr int kHiddenColumn = 81;
  static constexpr int kHiddenRow = 25;

 private:
  console::Terminal& terminal_;
  MemoryBudget& memory_;
  std::vector<Block> stack_;
};

}  // namespace orbilo::installer
