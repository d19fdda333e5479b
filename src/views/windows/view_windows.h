#pragma once
// The three modeless views the planner opens: month calendar, year calendar
// and graphic overview. At most one of them is open: opening one closes the
// other two; the same command again closes it. They are owned by the planner
// and remembered in AppState (the pointers clear themselves when a window
// goes).
//
// The planner tells the views its last valid date (plannerDateChanged) and
// calls views::refreshOverview (overview_window.h) after its rows were
// refilled, so the overview follows every change of date, object, file and
// data.

#include <string>

namespace orbilo::shell {
class AppState;
}

namespace orbilo::views {

// Command 602, 601 and 600/301. plannerDate: the planner's last valid date.
void toggleMonthCalendar(shell::AppState& state, const std::string& plannerDate);
void toggleYearCalendar(shell::AppState& state, const std::string& plannerDate);
void toggleOverview(shell::AppState& state, const std::string& plannerDate);

// The planner's date became `plannerDate`: the month calendar repaints at it,
// the others remember it.
void plannerDateChanged(shell::AppState& state, const std::string& plannerDate);

}  // namespace orbilo::views
