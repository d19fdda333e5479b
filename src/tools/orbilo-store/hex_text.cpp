/*
 * Converts store bytes to command-line text and back, one half byte at a time. toHex and escapeKey
 * write lower-case digits from the same table; fromHex takes either case and reverses toHex.
 */
#include "tools/orbilo-store/hex_text.h"

namespace orbilo::storetools {
namespace {

constexpr char kDigits[] = "0123456789abcdef";

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string toHex(std::span<const std::uint8_t> bytes) {
  std::string s;
  s.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    s.push_back(kDigits[b >> 4]);
    s.push_back(kDigits[b & 15]);
  }
  return s;
}

std::optional<std::vector<std::uint8_t>> fromHex(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  // Value of a pair's first digit, or -1 between bytes. Blanks are skipped only while it is -1, so
  // "41 42" is read as two bytes but "4 1" is refused.
  int high = -1;
  for (char c : text) {
    if ((c == ' ' || c == '\t' || c == '\r') && high < 0) continue;
    const int v = digitValue(c);
    if (v < 0) return std::nullopt;
    if (high < 0) {
      high = v;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(high * 16 + v));
      high = -1;
    }
  }
  // A first digit without its partner means an odd count. Empty text passes and gives an empty
  // vector, not a missing one.
  if (high >= 0) return std::nullopt;
  return bytes;
}

std::string escapeKey(std::span<const std::uint8_t> bytes) {
  // Only zeros at the end are dropped; those inside stay visible. The bytes 41 00 42 00 become
  // A\x00B.
  std::size_t end = bytes.size();
  while (end > 0 && bytes[end - 1] == 0) --end;
  std::string s;
  for (std::size_t i = 0; i < end; ++i) {
    const std::uint8_t b = bytes[i];
    if (b == '\\') {
      s += "\\\\";
    } else if (b >= 0x20 && b < 0x7f) {
      s.push_back(static_cast<char>(b));
    } else {
      s += "\\x";
      s.push_back(kDigits[b >> 4]);
      s.push_back(kDigits[b & 15]);
    }
  }
  return s;
}

}  // namespace orbilo::storetools
