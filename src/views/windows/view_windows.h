#pragma once
// The three modeless views the planner opens: month calendar, year calendar
// and graphic overview. At most one of them is open: opening one closes the
// other two; the same command again closes it. They are owned by the planner
// and remembered in AppState (the pointers clear themselves when a window
// goes).
//
// The planner tells the views its last valid date (plannerDateChanged) and
// calls refreshOverview after its rows were refilled, so the views follow
// every change of date, object, file and data.

#include <string>

namespace orbilo::shell {
class AppState;
}

namespace orbilo::views {

enum class ViewKind { MonthCalendar, YearCalendar, Overview };

// Commands 602, 601 and 600/301. plannerDate: the planner's last valid date.
void toggleView(shell::AppState& state, ViewKind kind, const std::string& plannerDate);
// True while the view of `kind` is open.
[[nodiscard]] bool isViewOpen(const shell::AppState& state, ViewKind kind);

// The planner's date became `plannerDate`: the month calendar repaints at it,
// the others remember it.
void plannerDateChanged(shell::AppState& state, const std::string& plannerDate);

// Refreshes the open overview, if any, or the marks of the days with
// appointments in the open month or year calendar: call after the planner's
// date, its object, the section width or the open file changed, and after any
// change of the file's appointments, notes or fixed appointments.
void refreshOverview(shell::AppState& state);

}  // namespace orbilo::views
