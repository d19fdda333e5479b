#pragma once
// Which of the three day colours a day is painted in, and the facts about a
// day that the views show beside it.

#include <string>
#include <string_view>

#include "calendar/calendar_day.h"
#include "calendar/date_calc.h"

namespace orbilo::views {

// Values are the entries of the calendar palette (views/colours).
enum class DayColour { Sunday = 0, Weekday = 1, Holiday = 2 };

// A Sunday keeps the Sunday colour even when it is a holiday (Ostersonntag,
// Pfingstsonntag, Muttertag); other holidays take the holiday colour.
[[nodiscard]] constexpr DayColour dayColour(int weekday, bool holiday) {
  if (weekday == 6) return DayColour::Sunday;
  return holiday ? DayColour::Holiday : DayColour::Weekday;
}

// One real calendar day.
struct CalendarDay {
  int day = 0;
  int month = 0;
  int year = 0;
  int weekday = 0;          // 0 = Monday
  int dayOfYear = 0;        // 1..366
  std::string holidayName;  // empty: no holiday
  DayColour colour = DayColour::Weekday;

  // The day as a plain date value, and its two texts.
  [[nodiscard]] calendar::CalendarDay date() const { return {year, month, day}; }
  [[nodiscard]] std::string dateText() const { return date().dateText(); }  // "dd.mm.yyyy"
  [[nodiscard]] std::string sortText() const { return date().sortText(); }  // "yyyymmdd"
  friend bool operator==(const CalendarDay& a, const CalendarDay& b) {
    return a.day == b.day && a.month == b.month && a.year == b.year;
  }
};

// Holiday tables by year for one layout pass: each year is computed once,
// on a calculator of its own (never the program's shared one).
class HolidayYears {
 public:
  // The facts of a real date (year 1900..2100).
  [[nodiscard]] CalendarDay dayOf(int day, int month, int year);

 private:
  calendar::DateCalc calc_;
  int year_ = 0;
};

// A date text as the calendar day it names (31.04. is 01.05.); 01.01.1900 for
// a text that is no valid date.
[[nodiscard]] CalendarDay dayOfDateText(std::string_view dateText);

}  // namespace orbilo::views
