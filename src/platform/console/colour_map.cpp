/*
 * Splits a screen attribute byte into two 4-bit colours and renumbers each in ANSI order through
 * one table. The brightness bit, 8, becomes an index offset where sixteen colours exist; otherwise
 * it survives only as bold on the foreground.
 */
#include "platform/console/colour_map.h"

#include <array>

namespace orbilo::console {
namespace {

// Screen colour 0-7 -> ANSI colour number.
constexpr std::array<short, 8> kAnsiOfScreen = {0, 4, 2, 6, 1, 5, 3, 7};

short terminalIndex(int screenColour, int terminalColourCount) {
  const short base = kAnsiOfScreen[screenColour & 7];
  const bool bright = (screenColour & 8) != 0;
  return (bright && terminalColourCount >= 16) ? static_cast<short>(base + 8) : base;
}

}  // namespace

short ansiIndexOf(int screenColour) { return kAnsiOfScreen[screenColour & 7]; }

// Attribute 0x1F gives foreground 15, background 4 on sixteen colours; on eight, 7 and 4 with
// bold.
TerminalColours coloursOf(std::uint8_t attribute, int terminalColourCount) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x0F;
  return TerminalColours{terminalIndex(foreground, terminalColourCount),
                         terminalIndex(background, terminalColourCount),
                         (foreground & 8) != 0 && terminalColourCount < 16};
}

}  // namespace orbilo::console
