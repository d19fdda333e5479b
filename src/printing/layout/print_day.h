#pragma once
// One day as the layouts print it. Days are stepped and compared by their
// day numbers, so a range that ends on 31.12.2100 ends there (the date
// check refuses the day after it, and nothing loops on an old sort text).

#include <optional>
#include <string>
#include <string_view>

#include "calendar/week_rule.h"

namespace orbilo::printing {

struct PrintDay {
  std::string text;  // dd.mm.yyyy
  std::string sort;  // yyyymmdd
  int day = 0, month = 0, year = 0;
  int weekday = 0;    // 0 = Monday
  int dayOfYear = 0;  // 1 = 1 January
  int week = 0;       // under the request's rule
  int number = 0;     // day number, for comparing and counting
};

// The day of a date text (a real date, 1900..2100), or nothing.
[[nodiscard]] std::optional<PrintDay> printDay(std::string_view dateText, calendar::WeekRule rule);
// The day after, or nothing after 31.12.2100.
[[nodiscard]] std::optional<PrintDay> followingDay(const PrintDay& day, calendar::WeekRule rule);
// Days from `from` to `to`, both counted; 0 when `to` is before `from`.
[[nodiscard]] int daysInRange(const PrintDay& from, const PrintDay& to);

}  // namespace orbilo::printing
