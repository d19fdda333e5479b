#pragma once
// Week numbers in either of the two rules the program offers.
//
//   WeekRule::FirstJanuary  the planner's own "KW": the week holding 1 January
//                           is week 1, weeks run Monday to Sunday, no carry-over
//                           across the year end (1..54). This is the default
//                           and what DateCalc::weekNumber computes.
//   WeekRule::Iso8601       ISO 8601: week 1 is the week holding the first
//                           Thursday of the year (1..53); the first days of
//                           January may belong to the last week of the year
//                           before, the last days of December to week 1.
//
// Every view that shows a week number (planner, month and year calendars,
// printouts) calls weekNumberFor with the rule the user chose, so all of them
// agree. The planner holds the user's choice in AppState::weekRule
// (appstate/week_rule_option.h).

#include <cstdint>
#include <string_view>

namespace orbilo::calendar {

enum class WeekRule : std::uint8_t { FirstJanuary = 0, Iso8601 = 1 };

// Week number of a real calendar date (day 1..month's length, month 1..12,
// year 1900..2100) under the rule; 0 for a date outside that.
[[nodiscard]] int weekNumberFor(int day, int month, int year, WeekRule rule);

// The same for a date text "dd.mm.yyyy", read as DateCalc::parse reads it (an
// accepted 31.04. counts as 01.05.); 0 when parse refuses the text.
[[nodiscard]] int weekNumberFor(std::string_view dateText, WeekRule rule);

}  // namespace orbilo::calendar
