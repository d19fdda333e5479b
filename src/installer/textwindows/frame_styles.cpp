/*
 * Maps a frame style number to the eleven characters that draw it, through a table of pointers to
 * constant sets. Styles that look alike share a set, so the table has eleven entries but only six
 * sets behind them.
 */
#include "installer/textwindows/frame_styles.h"

namespace orbilo::installer {
namespace {

// ╓ ╖ ╙ ╜ ─ ║ ╟ ╢ ┬ ┴ ╫
constexpr FrameCharacters kSingleTopDoubleSide = {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA,
                                                  0xC7, 0xB6, 0xC2, 0xC1, 0xD7};
// ╒ ╕ ╘ ╛ ═ │ ╞ ╡ ╤ ╧ ╪
constexpr FrameCharacters kDoubleTopSingleSide = {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3,
                                                  0xC6, 0xB5, 0xD1, 0xCF, 0xD8};
// ┌ ┐ └ ┘ ─ │ ├ ┤ ┬ ┴ ┼
constexpr FrameCharacters kSingle = {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3, 0xC3, 0xB4, 0xC2, 0xC1, 0xC5};
// ╔ ╗ ╚ ╝ ═ ║ ╠ ╣ ╦ ╩ ╬
constexpr FrameCharacters kDouble = {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA, 0xCC, 0xB9, 0xCB, 0xCA, 0xCE};
// ├ ┤ ├ ┤ ─ │ ╠ ╣ ╦ ╩ ╬ (a divider between two windows)
constexpr FrameCharacters kDivider = {0xC3, 0xB4, 0xC3, 0xB4, 0xC4, 0xB3, 0xCC, 0xB9, 0xCB, 0xCA, 0xCE};
constexpr FrameCharacters kBlank = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// Index = style - 1.
constexpr std::array<const FrameCharacters*, kLastFrameStyle> kStyles = {
    &kSingleTopDoubleSide, &kDoubleTopSingleSide, &kSingle, &kDouble, &kDouble, &kDivider, &kBlank,
    &kSingleTopDoubleSide, &kDoubleTopSingleSide, &kSingle, &kDouble};

}  // namespace

// The reference points at constants that live as long as the program, so a caller may keep it.
// Style 9 reads index 8 and gets the same set as style 2; styles 0 and 12 get the blanks.
const FrameCharacters& frameCharacters(int style) {
  if (style < kFirstFrameStyle || style > kLastFrameStyle) return kBlank;
  return *kStyles[static_cast<std::size_t>(style - 1)];
}

}  // namespace orbilo::installer
