/*
 * Gathers what the views show about a day: its date text, weekday, day of the year, holiday name
 * and colour.
 */
#include "views/layout/day_colour.h"

#include <cstdio>

namespace orbilo::views {

std::string CalendarDay::dateText() const {
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", day, month, year);
  return text;
}

CalendarDay HolidayYears::dayOf(int day, int month, int year) {
  // year_ starts at 0, outside the valid years, so the first call fills the table; further days of
  // the same year reuse it.
  if (year != year_) {
    calc_.computeHolidays(year);
    year_ = year;
  }
  CalendarDay result;
  result.day = day;
  result.month = month;
  result.year = year;
  result.dayOfYear = calendar::DateCalc::dayOfYear(day, month, year);
  calendar::DateCalc probe;
  (void)probe.compose(day, month, year);  // only the weekday it stores is wanted
  result.weekday = probe.weekday;
  // Holidays are looked up by date text. 01.03.2024 gets here with weekday 4, a Friday, and day of
  // the year 31 + 29 + 1 = 61.
  const int holiday = calc_.findHoliday(result.dateText());
  if (holiday >= 0) result.holidayName = std::string(calc_.holidayName(holiday));
  result.colour = dayColour(result.weekday, holiday >= 0);
  return result;
}

// Goes on with the parsed fields, not the text, so the result is the day parse has settled on.
CalendarDay dayOfDateText(std::string_view dateText) {
  calendar::DateCalc calc;
  if (calc.parse(dateText) < 0) (void)calc.parse("01.01.1900");  // a valid date: cannot fail
  HolidayYears holidays;
  return holidays.dayOf(calc.day, calc.month, calc.year);
}

}  // namespace orbilo::views
