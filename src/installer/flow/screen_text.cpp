/*
 * Converts text between UTF-8 and the code page 437 bytes of the text screen. Towards the screen
 * it never fails, since what cannot be shown is replaced by "?".
 */
#include "installer/flow/screen_text.h"

#include "platform/codec/codec.h"

namespace orbilo::installer {

std::string screenText(std::string_view utf8) {
  if (auto exact = codec::utf8ToCp437(utf8)) return *exact;
  std::string out;
  const auto decoded = codec::decodeUtf8(utf8);
  if (!decoded) {
    // In malformed UTF-8 the characters cannot be told apart, so ASCII bytes stay and each other
    // byte becomes its own "?".
    for (const char c : utf8) out += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    return out;
  }
  for (const char32_t ch : *decoded) {
    const auto byte = codec::unicodeToCp437(ch);
    out += byte ? static_cast<char>(*byte) : '?';
  }
  return out;
}

std::string fromScreenText(std::string_view cp437) { return codec::cp437ToUtf8(cp437); }

}  // namespace orbilo::installer
