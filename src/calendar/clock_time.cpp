// Clock times hours.minutes, computed on whole minutes.
//
// Taken literally in floating point, h * 60 + (t - h) * 100 lands just below
// or above whole numbers (8.45 gives 524.99999...), and carrying such values
// back gave wrong sums (0.03 + 0.56 = 1.00) and wrong negative differences
// (-0.60 for -1.00) that even changed with compiler flags. Rounding to the
// nearest whole minute first and building every result from whole minutes
// keeps all documented results and makes them exact.
//
// Clock texts are written and read with std::to_chars/from_chars, which know
// no locale: under a German locale the C library's printf and strtod would
// write and expect "8,45", while every file and label holds "8.45".

#include <charconv>
#include <cmath>
#include <system_error>

#include "calendar/date_calc.h"

namespace orbilo::calendar {
namespace {

// Beyond this magnitude a value is no clock time; it counts as zero rather
// than overflowing the whole-minute integer.
constexpr double limit = 1e12;

std::int64_t wholeMinutes(double clockTime) {
  if (!std::isfinite(clockTime) || std::fabs(clockTime) > limit) return 0;
  const double hours = std::trunc(clockTime);
  return std::llround(hours * 60.0 + (clockTime - hours) * 100.0);
}

std::int64_t roundedMinutes(double minutes) {
  if (!std::isfinite(minutes) || std::fabs(minutes) > limit * 60.0) return 0;
  return std::llround(minutes);
}

double fromWholeMinutes(std::int64_t minutes) {
  const std::int64_t magnitude = minutes < 0 ? -minutes : minutes;
  const std::int64_t hours = magnitude / 60;  // whole hours; the rest are the minutes after the point
  const double value = static_cast<double>(hours) + static_cast<double>(magnitude % 60) / 100.0;
  return minutes < 0 ? -value : value;
}

}  // namespace

double DateCalc::timeToMinutes(double clockTime) { return static_cast<double>(wholeMinutes(clockTime)); }

long DateCalc::minutesOf(double clockTime) { return std::lround(timeToMinutes(clockTime)); }

double DateCalc::minutesToTime(double minutes) { return fromWholeMinutes(roundedMinutes(minutes)); }

double DateCalc::addTimes(double clockTime, double duration) {
  return fromWholeMinutes(wholeMinutes(clockTime) + wholeMinutes(duration));
}

double DateCalc::timeDifference(double a, double b) {
  return fromWholeMinutes(wholeMinutes(b) - wholeMinutes(a));
}

std::string DateCalc::formatClockTime(double clockTime) {
  // Room for the widest double in fixed notation (309 digits, sign, ".00").
  char buffer[330];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, clockTime, std::chars_format::fixed, 2);
  if (ec != std::errc()) return "0.00";
  return std::string(buffer, end);
}

double DateCalc::readClockTime(std::string_view text) {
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
