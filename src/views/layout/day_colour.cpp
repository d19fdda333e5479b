/*
 * Turns a date into the facts the views show beside it, recomputing the holiday table only when
 * the year differs from that of the previous call.
 */
#include "views/layout/day_colour.h"

namespace orbilo::views {

CalendarDay HolidayYears::dayOf(int day, int month, int year) {
  if (year != year_) {
    calc_.computeHolidays(year);
    year_ = year;
  }
  CalendarDay result;
  result.day = day;
  result.month = month;
  result.year = year;
  // date() reads day, month and year, so these three must be set before the derived fields.
  result.dayOfYear = result.date().dayOfYear();
  result.weekday = result.date().weekday();
  const int holiday = calc_.findHoliday(result.dateText());
  if (holiday >= 0) result.holidayName = std::string(calc_.holidayName(holiday));
  result.colour = dayColour(result.weekday, holiday >= 0);
  return result;
}

CalendarDay dayOfDateText(std::string_view dateText) {
  calendar::DateCalc calc;
  if (calc.parse(dateText) < 0) (void)calc.parse("01.01.1900");  // a valid date: cannot fail
  HolidayYears holidays;
  return holidays.dayOf(calc.day, calc.month, calc.year);
}

}  // namespace orbilo::views
