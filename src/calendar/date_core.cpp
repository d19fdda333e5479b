// Parsing, day-of-year arithmetic and day numbers.
//
// The day number counts days since 01.01.0001 (day 0, a Monday) in the
// Gregorian calendar extended backwards; divisions are floored so that the
// count and the weekday stay right for years before 1 as well.

#include <algorithm>
#include <cstdint>
#include <string>

#include "calendar/date_calc.h"
#include "calendar/date_tables.h"
#include "calendar/text_fields.h"

namespace orbilo::calendar {
namespace {

constexpr int daysPer400Years = 146097;

constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

constexpr std::int64_t floorMod(std::int64_t a, std::int64_t b) { return a - floorDiv(a, b) * b; }

// Days from 01.01.0001 to 1 January of the year.
constexpr std::int64_t daysBeforeYear(std::int64_t year) {
  const std::int64_t y = year - 1;
  return y * 365 + floorDiv(y, 4) - floorDiv(y, 100) + floorDiv(y, 400);
}

std::int64_t dayNumberOf(int day, int month, int year) {
  return daysBeforeYear(year) + DateCalc::dayOfYear(day, month, year) - 1;
}

}  // namespace

bool DateCalc::isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateCalc::monthLength(int month, int year) {
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : commonMonthLengths[static_cast<std::size_t>(month - 1)];
}

int DateCalc::yearLength(int year) { return isLeapYear(year) ? 366 : 365; }

int DateCalc::dayOfYear(int day, int month, int year) {
  // Months outside 1..12 move whole years first; closed formulas keep this
  // constant-time and free of overflow for any argument.
  const std::int64_t yearsOn = floorDiv(static_cast<std::int64_t>(month) - 1, 12);
  const std::int64_t targetYear = year + yearsOn;
  const int targetMonth = static_cast<int>(month - yearsOn * 12);
  std::int64_t result = day + daysBeforeYear(targetYear) - daysBeforeYear(year);
  const bool leap = isLeapYear(static_cast<int>(floorMod(targetYear, 400)));
  for (int m = 1; m < targetMonth; ++m) {
    result += m == 2 && leap ? 29 : commonMonthLengths[static_cast<std::size_t>(m - 1)];
  }
  return static_cast<int>(std::clamp<std::int64_t>(result, INT32_MIN, INT32_MAX));
}

void DateCalc::setDayOfYear(int yearArg, int n) {
  // Whole 400-year cycles have the same length wherever they start, so huge
  // counts are skipped in one step before the year-by-year walk.
  if (n > daysPer400Years || n < -daysPer400Years) {
    const int cycles = n / daysPer400Years;
    n -= cycles * daysPer400Years;
    yearArg += cycles * 400;
  }
  for (;;) {
    while (n < 1) {
      --yearArg;
      n += yearLength(yearArg);
    }
    int m = 1;
    while (m <= 12 && monthLength(m, yearArg) < n) {
      n -= monthLength(m, yearArg);
      ++m;
    }
    if (m <= 12) {
      day = static_cast<std::int16_t>(n);
      month = static_cast<std::int16_t>(m);
      year = static_cast<std::int16_t>(yearArg);
      return;
    }
    ++yearArg;
  }
}

std::int32_t DateCalc::compose(int dayArg, int monthArg, int yearArg) {
  const std::int64_t number = dayNumberOf(dayArg, monthArg, yearArg);
  weekday = static_cast<std::int16_t>(floorMod(number, 7));
  std::string t = dayArg < 10 ? "0" + std::to_string(dayArg) : std::to_string(dayArg);
  t += monthArg < 10 ? ".0" : ".";
  t += std::to_string(monthArg) + "." + std::to_string(yearArg);
  copyField(text, t);
  return static_cast<std::int32_t>(number);
}

std::int32_t DateCalc::dayNumber() const { return static_cast<std::int32_t>(dayNumberOf(day, month, year)); }

std::int16_t DateCalc::parse(std::string_view dateText) {
  // A NUL ends the text, as it would a C string in a fixed buffer. The ten
  // characters that matter are copied first: callers pass this instance's
  // own text, which compose below rewrites.
  const std::string input(dateText.substr(0, std::min(dateText.find('\0'), std::size_t{10})));
  dateText = input;
  const int d = leadingInt(fieldAt(dateText, 0, 2));
  const int m = leadingInt(fieldAt(dateText, 3, 2));
  const int y = leadingInt(fieldAt(dateText, 6, 4));
  if (d < 1 || d > 31 || m < 1 || m > 12) return badDayOrMonth;
  if (y < firstYear || y > lastYear) return badYear;
  if (m == 2 && d > 29) return badDayOrMonth;

  givenDay = static_cast<std::int16_t>(d);
  givenMonth = static_cast<std::int16_t>(m);
  givenYear = static_cast<std::int16_t>(y);
  setDayOfYear(y, dayOfYear(d, m, y));
  compose(day, month, year);
  // A successful parse has all ten characters (the year needs four digits),
  // so the positions below exist.
  const std::string sort = std::string(dateText.substr(6, 4)) + std::string(dateText.substr(3, 2)) +
                           std::string(dateText.substr(0, 2));
  copyField(sortText, sort);
  return weekday;
}

std::int16_t DateCalc::parseNormalised(std::string_view dateText) {
  const std::int16_t weekday = parse(dateText);
  if (weekday < 0) return weekday;
  const std::string normalised(textView());
  return parse(normalised);
}

std::int16_t DateCalc::shiftDays(int k) {
  setDayOfYear(year, dayOfYear(day, month, year) + k);
  compose(day, month, year);
  return parse(textView());
}

std::string_view DateCalc::textView() const { return fieldView(text); }
std::string_view DateCalc::sortTextView() const { return fieldView(sortText); }

}  // namespace orbilo::calendar
