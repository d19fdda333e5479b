// The day value on top of the date calculator's arithmetic: validity from
// monthLength, weekdays from compose, counting from setDayOfYear.

#include "calendar/calendar_day.h"

#include <algorithm>
#include <cstdio>

#include "calendar/date_calc.h"

namespace orbilo::calendar {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number spelt by text[at, at + n), or -1 when a character is no digit.
int digitsAt(std::string_view text, std::size_t at, std::size_t n) {
  int value = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (!isDigit(text[i])) return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<CalendarDay> CalendarDay::of(int day, int month, int year) {
  if (year < DateCalc::firstYear || year > DateCalc::lastYear) return std::nullopt;
  if (day < 1 || day > DateCalc::monthLength(month, year)) return std::nullopt;  // 0 for a bad month
  return CalendarDay{year, month, day};
}

std::optional<CalendarDay> CalendarDay::fromSortText(std::string_view sortText) {
  if (sortText.size() != 8) return std::nullopt;
  const int year = digitsAt(sortText, 0, 4);
  const int month = digitsAt(sortText, 4, 2);
  const int day = digitsAt(sortText, 6, 2);
  if (year < 0 || month < 0 || day < 0) return std::nullopt;
  return of(day, month, year);
}

std::optional<CalendarDay> CalendarDay::fromDateText(std::string_view dateText) {
  if (dateText.size() != 10 || dateText[2] != '.' || dateText[5] != '.') return std::nullopt;
  const int day = digitsAt(dateText, 0, 2);
  const int month = digitsAt(dateText, 3, 2);
  const int year = digitsAt(dateText, 6, 4);
  if (year < 0 || month < 0 || day < 0) return std::nullopt;
  return of(day, month, year);
}

std::string CalendarDay::sortText() const {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
  return text;
}

std::string CalendarDay::dateText() const {
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", day, month, year);
  return text;
}

int CalendarDay::weekday() const {
  DateCalc calc;
  (void)calc.compose(day, month, year);  // only the weekday it stores is wanted
  return calc.weekday;
}

int CalendarDay::dayOfYear() const { return DateCalc::dayOfYear(day, month, year); }

CalendarDay CalendarDay::plusDays(int days) const {
  DateCalc calc;
  calc.setDayOfYear(year, dayOfYear() + days);
  return CalendarDay{calc.year, calc.month, calc.day};
}

CalendarDay CalendarDay::plusMonths(int months) const {
  const int index = year * 12 + (month - 1) + months;  // months since year 0, never negative here
  const int toYear = index / 12;
  const int toMonth = index % 12 + 1;
  return CalendarDay{toYear, toMonth, std::min(day, DateCalc::monthLength(toMonth, toYear))};
}

bool CalendarDay::inRange() const { return year >= DateCalc::firstYear && year <= DateCalc::lastYear; }

}  // namespace orbilo::calendar
