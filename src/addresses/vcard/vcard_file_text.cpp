#include "addresses/vcard/vcard_file_text.h"

#include <optional>

#include "addresses/vcard/vcard_text.h"
#include "platform/codec/codec.h"

namespace orbilo::addresses::vcard {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// UTF-16 as UTF-8; std::nullopt when the bytes are not UTF-16 at all, an
// empty optional string inside when they are marked UTF-16 but broken.
std::optional<std::optional<std::string>> fromUtf16(std::string_view bytes) {
  if (startsWith(bytes, kUtf16LeMark)) return codec::utf16ToUtf8(bytes.substr(2), true);
  if (startsWith(bytes, kUtf16BeMark)) return codec::utf16ToUtf8(bytes.substr(2), false);
  // Unmarked: a file starts with "BEGIN", so its first byte pair shows the order.
  if (bytes.size() >= 2 && bytes[0] != 0 && bytes[1] == 0) return codec::utf16ToUtf8(bytes, true);
  if (bytes.size() >= 2 && bytes[0] == 0 && bytes[1] != 0) return codec::utf16ToUtf8(bytes, false);
  return std::nullopt;
}

}  // namespace

FileLines readFileLines(std::string_view bytes) {
  FileLines out;
  std::string converted;
  if (const auto utf16 = fromUtf16(bytes)) {
    if (!*utf16) {
      out.badUtf16 = true;
      return out;
    }
    converted = **utf16;
    bytes = converted;
  }
  if (startsWith(bytes, kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
  out.lines = unfoldLines(bytes);
  for (const std::string& line : out.lines)
    if (!codec::decodeUtf8(line)) out.readAsWindows1252 = true;
  if (out.readAsWindows1252)
    for (std::string& line : out.lines) line = codec::cp1252ToUtf8(line);
  return out;
}

}  // namespace orbilo::addresses::vcard
