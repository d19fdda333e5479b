/*
 * Turns date texts into PrintDay values through a local DateCalc, so no calculator state is
 * carried between calls.
 */
#include "printing/layout/print_day.h"

#include "calendar/date_calc.h"

namespace orbilo::printing {

std::optional<PrintDay> printDay(std::string_view dateText, calendar::WeekRule rule) {
  calendar::DateCalc calc;
  const std::int16_t weekday = calc.parseNormalised(dateText);
  if (weekday < 0) return std::nullopt;
  PrintDay d;
  d.text = std::string(calc.textView());
  d.sort = std::string(calc.sortTextView());
  d.day = calc.day;
  d.month = calc.month;
  d.year = calc.year;
  d.weekday = weekday;
  d.dayOfYear = calendar::DateCalc::dayOfYear(d.day, d.month, d.year);
  d.week = calendar::weekNumberFor(d.day, d.month, d.year, rule);
  d.number = calc.dayNumber();
  return d;
}

std::optional<PrintDay> followingDay(const PrintDay& day, calendar::WeekRule rule) {
  calendar::DateCalc calc;
  // Relies on the calculator to carry into the next year: after 31 December 2023, day 365, it is
  // asked for day 366 of 2023.
  calc.setDayOfYear(day.year, day.dayOfYear + 1);
  if (calc.year > calendar::DateCalc::lastYear) return std::nullopt;
  (void)calc.compose(calc.day, calc.month, calc.year);  // only its date text is wanted
  return printDay(calc.textView(), rule);
}

int daysInRange(const PrintDay& from, const PrintDay& to) {
  // Both ends count, so a range from a day to itself is 1.
  return to.number < from.number ? 0 : to.number - from.number + 1;
}

}  // namespace orbilo::printing
