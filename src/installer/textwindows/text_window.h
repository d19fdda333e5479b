#pragma once
// `TextWindow`: one record per window, defined once and opened and closed as
// needed. Positions are 1-based screen cells; width and height are the outer
// size, border included. The title lives in memory of the window's own,
// taken from the MemoryBudget when the window is defined.

#include <cstdint>
#include <string_view>

#include "installer/textwindows/memory_budget.h"

namespace orbilo::installer {

struct TextWindow {
  Block titleMemory;                   // code page 437 bytes of the title
  int style = 7;                       // frame style 1 to 11 (frame_styles.h)
  std::uint8_t attribute = 0x07;       // frame, title, cleared interior, prompts
  std::uint8_t fieldAttribute = 0x07;  // an input field inside the window
  int column = 1;
  int row = 1;
  int width = 0;
  int height = 0;

  [[nodiscard]] std::string_view title() const {
    return {reinterpret_cast<const char*>(titleMemory.data()), titleMemory.size()};
  }
};

}  // namespace orbilo::installer
