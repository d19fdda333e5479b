#pragma once
// Whether two date calculators hold the same state, field by field. The
// object's bytes include padding, so comparing them as a whole would judge
// bytes no operation is bound to keep.

#include <cstring>

#include "calendar/date_calc.h"

namespace orbilo::testing {

inline bool sameHolidays(const calendar::DateCalc& a, const calendar::DateCalc& b) {
  for (int i = 0; i < calendar::DateCalc::holidayCount; ++i) {
    const calendar::HolidayEntry& x = a.holidays[i];
    const calendar::HolidayEntry& y = b.holidays[i];
    if (x.day != y.day || x.month != y.month || std::memcmp(x.name, y.name, sizeof x.name) != 0) return false;
  }
  return std::memcmp(a.holidayTexts, b.holidayTexts, sizeof a.holidayTexts) == 0;
}

inline bool sameState(const calendar::DateCalc& a, const calendar::DateCalc& b) {
  return sameHolidays(a, b) && a.givenDay == b.givenDay && a.givenMonth == b.givenMonth &&
         a.givenYear == b.givenYear && std::memcmp(a.text, b.text, sizeof a.text) == 0 &&
         std::memcmp(a.sortText, b.sortText, sizeof a.sortText) == 0 && a.day == b.day &&
         a.month == b.month && a.year == b.year && a.weekday == b.weekday;
}

}  // namespace orbilo::testing
