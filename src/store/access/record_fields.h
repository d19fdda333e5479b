#pragma once
// Byte-level helpers for the fixed record layouts of the store's files.
//
// A record is a plain block of bytes; its fields are (offset, size) ranges.
// Text fields hold a NUL-terminated 8-bit text (Windows-1252): a field of size
// n holds at most n - 1 characters, the bytes after the terminator carry no
// meaning. A field filled to the last byte without a terminator is read up to
// its end, never beyond. Integers are little-endian whatever the host is.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "store/engine/byte_order.h"

namespace orbilo::store {

struct Field {
  std::size_t offset;
  std::size_t size;
  [[nodiscard]] constexpr std::size_t end() const { return offset + size; }
};

// The length of the text at p: up to its terminator, at most size bytes.
[[nodiscard]] inline std::size_t textLength(const std::uint8_t* p, std::size_t size) {
  const void* zero = std::memchr(p, 0, size);
  return zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - p) : size;
}

// The text in a field, up to its terminator or the field's end.
[[nodiscard]] inline std::string readText(const std::uint8_t* rec, Field f) {
  return std::string(reinterpret_cast<const char*>(rec + f.offset), textLength(rec + f.offset, f.size));
}

// Writes text and zero-fills the rest of the field. The caller guarantees
// text.size() < f.size (see fitsText).
inline void writeTextUnchecked(std::uint8_t* rec, Field f, std::string_view text) {
  std::memset(rec + f.offset, 0, f.size);
  std::memcpy(rec + f.offset, text.data(), text.size());
}

// True when text fits the field with its terminator and holds no NUL.
[[nodiscard]] inline bool fitsText(Field f, std::string_view text) {
  return text.size() < f.size && text.find('\0') == std::string_view::npos;
}

// Writes text when it fits (true); otherwise leaves the field as it was.
[[nodiscard]] inline bool writeText(std::uint8_t* rec, Field f, std::string_view text) {
  if (!fitsText(f, text)) return false;
  writeTextUnchecked(rec, f, text);
  return true;
}

// Writes as much of text as fits with a terminator. For values of a fixed
// form (dates, clock labels) whose length the caller already knows.
inline void writeTextTruncated(std::uint8_t* rec, Field f, std::string_view text) {
  if (f.size == 0) return;
  text = text.substr(0, std::min(text.size(), f.size - 1));
  writeTextUnchecked(rec, f, text.substr(0, text.find('\0')));
}

// 32-bit fields of records, little-endian as everything in store files: the
// store's own byte-order helpers under the names the record types use.
[[nodiscard]] inline std::uint32_t readLe32(const std::uint8_t* p) { return getLe32(p); }
inline void writeLe32(std::uint8_t* p, std::uint32_t v) { putLe32(p, v); }

}  // namespace orbilo::store
