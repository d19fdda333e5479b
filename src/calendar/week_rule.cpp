// Week numbers in both rules; see week_rule.h.

#include "calendar/week_rule.h"

#include "calendar/date_calc.h"

namespace orbilo::calendar {
namespace {

int weekdayOf(int day, int month, int year) {
  DateCalc date;
  date.compose(day, month, year);
  return date.weekday;  // 0 = Monday
}

// An ISO year has 53 weeks when it starts on a Thursday, or on a Wednesday
// in a leap year; else 52.
int isoWeeksInYear(int year) {
  const int first = weekdayOf(1, 1, year);
  return (first == 3 || (first == 2 && DateCalc::isLeapYear(year))) ? 53 : 52;
}

int isoWeek(int day, int month, int year) {
  const int d = DateCalc::dayOfYear(day, month, year);
  // The Thursday of the date's week decides which year the week belongs to.
  const int week = (d - weekdayOf(day, month, year) + 9) / 7;
  if (week < 1) return isoWeeksInYear(year - 1);
  if (week > isoWeeksInYear(year)) return 1;
  return week;
}

int firstJanuaryWeek(int day, int month, int year) {
  const int d = DateCalc::dayOfYear(day, month, year);
  return (d + weekdayOf(1, 1, year) + 6) / 7;
}

}  // namespace

int weekNumberFor(int day, int month, int year, WeekRule rule) {
  if (year < DateCalc::firstYear || year > DateCalc::lastYear || month < 1 || month > 12 || day < 1 ||
      day > DateCalc::monthLength(month, year)) {
    return 0;
  }
  return rule == WeekRule::Iso8601 ? isoWeek(day, month, year) : firstJanuaryWeek(day, month, year);
}

int weekNumberFor(std::string_view dateText, WeekRule rule) {
  DateCalc date;
  if (date.parse(dateText) < 0) return 0;
  return weekNumberFor(date.day, date.month, date.year, rule);
}

}  // namespace orbilo::calendar
