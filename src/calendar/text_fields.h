#pragma once
// Internal helpers for the fixed character fields of the date calculator and
// for reading numbers out of texts the way the C library's atoi does, but
// bounded: nothing is read past the end of a view or past a NUL inside it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace orbilo::calendar {

// The characters of text from pos, at most len of them, cut at a NUL.
[[nodiscard]] inline std::string_view fieldAt(std::string_view text, std::size_t pos, std::size_t len) {
  if (pos >= text.size()) return {};
  std::string_view field = text.substr(pos, len);
  return field.substr(0, field.find('\0'));
}

// atoi semantics: leading white space, an optional sign, then decimal digits
// up to the first non-digit; 0 when there are none. Saturates instead of
// overflowing (sort texts are at most 8 digits, anything longer is nonsense).
[[nodiscard]] inline std::int64_t leadingInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  constexpr std::int64_t limit = 1'000'000'000'000'000'000;
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value < limit) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

[[nodiscard]] inline int leadingInt(std::string_view text) {
  return static_cast<int>(leadingInteger(text.substr(0, 9)));
}

// Copies text into a fixed field, cut to fit, always NUL-terminated.
template <std::size_t N>
void copyField(char (&field)[N], std::string_view text) {
  const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, N - n);
}

template <std::size_t N>
[[nodiscard]] std::string_view fieldView(const char (&field)[N]) {
  return std::string_view(field, strnlen(field, N));
}

}  // namespace orbilo::calendar
