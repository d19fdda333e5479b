#pragma once
// The allowed-character sets of the input fields and the editor's word
// separators, as code page 437 bytes.

#include <string_view>

namespace orbilo::installer::charsets {

// Blank, digits, punctuation, letters and the German umlauts.
inline constexpr std::string_view kGeneral =
    " 1234567890.-\\!%&()=?'#^.,;:-+/abcdefghijklmnopqrstuvwxyz\x94\x84\x81\xE1"
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ\x99\x8E\x9A";
// Blank and letters with umlauts.
inline constexpr std::string_view kLetters =
    " abcdefghijklmnopqrstuvwxyz\x94\x84\x81\xE1"
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ\x99\x8E\x9A";
// Drives C to M.
inline constexpr std::string_view kDrives = "CcDdEeFfGgHhIiJjKkLlMm";
inline constexpr std::string_view kYesNo = "jn";

// Characters that end a word for the editor's word moves and Ctrl+T.
inline constexpr std::string_view kWordSeparators = " \\!%&()=?'#^.,;:-+*/";

[[nodiscard]] constexpr bool contains(std::string_view set, unsigned char c) {
  return set.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace orbilo::installer::charsets
