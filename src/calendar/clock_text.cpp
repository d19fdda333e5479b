// Clock texts are written and read with std::to_chars/from_chars, which know
// no locale: under a German locale the C library's printf and strtod would
// write and expect "8,45", while every file and label holds "8.45".

#include "calendar/clock_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace orbilo::calendar {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<int> readClockText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const std::string_view t = text.substr(i);
  const std::size_t dot = t.find('.');
  if (dot == std::string_view::npos || dot < 1 || dot > 2 || t.size() != dot + 3) return std::nullopt;
  int hours = 0;
  for (std::size_t k = 0; k < dot; ++k) {
    if (!isDigit(t[k])) return std::nullopt;
    hours = hours * 10 + (t[k] - '0');
  }
  if (!isDigit(t[dot + 1]) || !isDigit(t[dot + 2])) return std::nullopt;
  const int minutes = (t[dot + 1] - '0') * 10 + (t[dot + 2] - '0');
  if (minutes > 59 || hours > 24) return std::nullopt;
  return hours * 60 + minutes;
}

std::string clockText(int minutes) {
  const long long magnitude = std::llabs(static_cast<long long>(minutes));
  char text[32];
  std::snprintf(text, sizeof text, minutes < 0 ? "-%lld.%02lld" : "%02lld.%02lld", magnitude / 60,
                magnitude % 60);
  return text;
}

std::string shownClockText(std::string_view text) {
  const std::optional<int> minutes = readClockText(text);
  return minutes ? clockText(*minutes) : std::string(text);
}

std::string formatClockTime(double clockTime) {
  // Room for the widest double in fixed notation (309 digits, sign, ".00").
  char buffer[330];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, clockTime, std::chars_format::fixed, 2);
  if (ec != std::errc()) return "0.00";
  return std::string(buffer, end);
}

double readClockTime(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // from_chars takes neither blanks nor a sign; a second sign is no number.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) return 0.0;
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
  if (ec != std::errc() || !std::isfinite(value)) return 0.0;
  return negative ? -value : value;
}

}  // namespace orbilo::calendar
