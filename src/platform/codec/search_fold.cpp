#include "platform/codec/search_fold.h"

namespace orbilo::codec {

namespace {

// Base letters of Windows-1252's accented capitals and small letters from
// 0xC0 on, 64 of them ('\0' keeps the byte: the multiplication and division signs, Eth,
// Thorn and ß, which is spelt out below).
constexpr char kBaseFromC0[] =
    "aaaaaaaceeeeiiii"      // C0..CF
    "\0nooooo\0ouuuuy\0\0"  // D0..DF
    "aaaaaaaceeeeiiii"      // E0..EF
    "\0nooooo\0ouuuuy\0y";  // F0..FF
static_assert(sizeof(kBaseFromC0) == 64 + 1);

}  // namespace

std::string searchFold(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size());
  for (const char c : cp1252) {
    const auto byte = static_cast<unsigned char>(c);
    if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c - 'A' + 'a');
    } else if (byte == 0xDF) {
      out += "ss";
    } else if (byte >= 0xC0 && kBaseFromC0[byte - 0xC0] != '\0') {
      out += kBaseFromC0[byte - 0xC0];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace orbilo::codec
