#pragma once
// Case folding of the ASCII letters only, the same under every locale: file
// names, drive letters, store names and command words are compared this way.
// Other bytes (UTF-8 sequences, code page 437 or 1252 letters) stay as they
// are, so "MÄRZ" folds to "mÄrz".

#include <string>
#include <string_view>

namespace orbilo::codec {

[[nodiscard]] constexpr char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

[[nodiscard]] inline std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = asciiLower(c);
  return out;
}

}  // namespace orbilo::codec
