#pragma once
// What both calendars take from the program state to paint: the file's day
// colours, today, and a planner date as a calendar day.

#include <string>

#include "views/calendars/calendar_painters.h"

namespace orbilo::shell {
class AppState;
}

namespace orbilo::views {

// Day colours from the palette and today from the program's clock.
[[nodiscard]] CalendarLook calendarLook(const shell::AppState& state);
// Today as a date text.
[[nodiscard]] std::string todayDateText(const shell::AppState& state);

}  // namespace orbilo::views
