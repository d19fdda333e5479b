#pragma once
// Text-screen attributes to terminal colours.
//
// An attribute byte holds the background in bits 4-7 and the foreground in
// bits 0-3, each an index into the sixteen colours of the old adapters:
//   0 black  1 blue  2 green  3 cyan  4 red  5 magenta  6 brown  7 light grey
//   8-15 the bright forms of 0-7.
// Terminals number the eight base colours differently (ANSI order: black,
// red, green, yellow, blue, magenta, cyan, white); a terminal with sixteen
// colours takes the bright forms as 8-15, one with eight shows a bright
// foreground in bold and a bright background as its base colour.

#include <cstdint>

namespace orbilo::console {

struct TerminalColours {
  short foreground;
  short background;
  bool bold;  // bright foreground on an eight-colour terminal
};

[[nodiscard]] short ansiIndexOf(int screenColour);  // 0-7 -> ANSI 0-7
[[nodiscard]] TerminalColours coloursOf(std::uint8_t attribute, int terminalColourCount);

}  // namespace orbilo::console
