/*
 * Opens and closes the three calendar views so that they replace one another. Each toggle closes
 * its own view if it is open; otherwise it closes the others, creates a window owned by the
 * planner's, remembers it in AppState and shows it. A new planner date is passed on to the view
 * that is open.
 */
#include "views/windows/view_windows.h"

#include <QPointer>
#include <QWidget>

#include "appstate/app_state.h"
#include "views/calendars/month_calendar.h"
#include "views/calendars/view_placement.h"
#include "views/calendars/year_calendar.h"
#include "views/overview/overview_window.h"

namespace orbilo::views {

namespace {

// The pointer is cleared before close(), so code that runs during the close already finds the view
// gone, even if the window object is deleted later.
void closeView(QPointer<QWidget>& view) {
  if (QWidget* window = view.data()) {
    view = nullptr;
    window->close();
  }
}

void closeAll(shell::AppState& state) {
  closeView(state.monthCalendarWindow);
  closeView(state.yearCalendarWindow);
  closeView(state.overviewWindow);
}

void show(QWidget* window, shell::AppState& state) {
  placeBelowPlanner(*window, state.plannerWindow.data());
  window->show();
}

}  // namespace

void toggleMonthCalendar(shell::AppState& state, const std::string& plannerDate) {
  if (state.monthCalendarWindow) return closeView(state.monthCalendarWindow);
  closeAll(state);
  auto* calendar = new MONATSKALENDER(state, plannerDate, state.plannerWindow.data());
  state.monthCalendarWindow = calendar;
  show(calendar, state);
}

void toggleYearCalendar(shell::AppState& state, const std::string& plannerDate) {
  if (state.yearCalendarWindow) return closeView(state.yearCalendarWindow);
  closeAll(state);
  auto* calendar = new JAHRESKALENDER(state, plannerDate, state.plannerWindow.data());
  state.yearCalendarWindow = calendar;
  show(calendar, state);
}

void toggleOverview(shell::AppState& state, const std::string& plannerDate) {
  if (state.overviewWindow) return closeView(state.overviewWindow);
  closeAll(state);
  auto* overview = new GRAFIK(state, plannerDate, state.plannerWindow.data());
  // Keeps the keyboard focus where it is, normally in the planner, when the overview appears.
  overview->setAttribute(Qt::WA_ShowWithoutActivating);
  state.overviewWindow = overview;
  show(overview, state);
}

void plannerDateChanged(shell::AppState& state, const std::string& plannerDate) {
  if (auto* month = dynamic_cast<MONATSKALENDER*>(state.monthCalendarWindow.data()))
    month->setPlannerDate(plannerDate);
  if (auto* year = dynamic_cast<JAHRESKALENDER*>(state.yearCalendarWindow.data()))
    year->setPlannerDate(plannerDate);
  // The overview only stores the date; its columns move at the next refreshOverview.
  if (auto* overview = dynamic_cast<GRAFIK*>(state.overviewWindow.data()))
    overview->setPlannerDate(plannerDate);
}

}  // namespace orbilo::views
