#pragma once
// What both calendars take from the program state to paint: the file's day
// colours, today, and a planner date as a calendar day; and from the desktop's
// palette the canvas and the ink of headings and labels.

#include <QWidget>
#include <string>

#include "views/calendars/calendar_painters.h"

namespace orbilo::shell {
class AppState;
}

namespace orbilo::views {

// Day colours from the file's palette, today from the program's clock, the
// canvas and its ink from the palette of the widget painted on (its
// background and foreground roles).
[[nodiscard]] CalendarLook calendarLook(const shell::AppState& state, const QWidget& canvas);
// Today as a date text.
[[nodiscard]] std::string todayDateText(const shell::AppState& state);

}  // namespace orbilo::views
