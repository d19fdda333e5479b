#pragma once
// The planner's date buttons T-/T+, W-/W+, M-/M+, J-/J+ as date arithmetic.
//
// Days move by the day of the year, rolling over year ends: "M+" is thirty
// days, not a calendar month, and "J+" keeps the day of the year (1 March
// 2004, day 61, becomes 2 March 2005). The date calculator given is the one
// the planner works on (sharedDate); it holds the new date afterwards.

#include <optional>
#include <string>
#include <string_view>

#include "calendar/date_calc.h"

namespace orbilo::planner {

// The day and year steps of a navigation button; std::nullopt for any other id.
struct NavigationStep {
  int days = 0;
  int years = 0;
};
[[nodiscard]] std::optional<NavigationStep> navigationStep(int buttonId);

// The date text after pressing `buttonId` on `dateText`. std::nullopt when the
// id is no navigation button, `dateText` is not a valid date, or the new date
// would leave the years the calendar knows (1900..2100): the planner then
// stays on its day instead of showing a date it cannot parse.
[[nodiscard]] std::optional<std::string> navigatedDate(calendar::DateCalc& date, std::string_view dateText,
                                                       int buttonId);

}  // namespace orbilo::planner
