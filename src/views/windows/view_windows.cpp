/*
 * Opens, closes and updates the planner's three companion windows through one table, so that no
 * function here has to tell them apart. Each kViews line ties a ViewKind to the QPointer that
 * AppState keeps for the window and to functions made from templates for its class. toggleView()
 * closes what is open before it opens another; plannerDateChanged() and refreshOverview() pass
 * over the lines whose window is not open.
 */
#include "views/windows/view_windows.h"

#include <QPointer>
#include <QWidget>
#include <array>

#include "appstate/app_state.h"
#include "views/calendars/month_calendar.h"
#include "views/calendars/view_placement.h"
#include "views/calendars/year_calendar.h"
#include "views/overview/overview_window.h"

namespace orbilo::views {

namespace {

// What the planner asks of each view, on the window it opened.
struct ViewLine {
  ViewKind kind;
  // Empties itself when the window is destroyed, so a view closed by the user needs no message
  // back here.
  QPointer<QWidget> shell::AppState::*window;
  QWidget* (*open)(shell::AppState& state, const std::string& plannerDate);
  void (*setPlannerDate)(QWidget& window, const std::string& plannerDate);
  void (*refresh)(QWidget& window);
  bool takesFocus;  // the overview leaves the focus in the planner
};

template <typename View>
QWidget* openView(shell::AppState& state, const std::string& plannerDate) {
  return new View(state, plannerDate, state.plannerWindow.data());
}
// A window that is not the view its pointer is kept for is left alone.
template <typename View>
void tellPlannerDate(QWidget& window, const std::string& plannerDate) {
  if (auto* view = dynamic_cast<View*>(&window)) view->setPlannerDate(plannerDate);
}
// The member function is a template argument because the views name their refresh differently,
// while the table needs one plain signature.
template <typename View, void (View::*Refresh)()>
void refreshView(QWidget& window) {
  if (auto* view = dynamic_cast<View*>(&window)) (view->*Refresh)();
}

// One line per view, in the order of ViewKind.
constexpr std::array kViews{
    ViewLine{ViewKind::MonthCalendar, &shell::AppState::monthCalendarWindow, openView<MONATSKALENDER>,
             tellPlannerDate<MONATSKALENDER>, refreshView<MONATSKALENDER, &MONATSKALENDER::refreshMarks>,
             true},
    ViewLine{ViewKind::YearCalendar, &shell::AppState::yearCalendarWindow, openView<JAHRESKALENDER>,
             tellPlannerDate<JAHRESKALENDER>, refreshView<JAHRESKALENDER, &JAHRESKALENDER::refreshMarks>,
             true},
    ViewLine{ViewKind::Overview, &shell::AppState::overviewWindow, openView<GRAFIK>, tellPlannerDate<GRAFIK>,
             refreshView<GRAFIK, &GRAFIK::refresh>, false},
};

// The kind's value is the index into kViews; the check below stops the build if the lines and the
// enum drift apart.
constexpr const ViewLine& lineOf(ViewKind kind) { return kViews[static_cast<std::size_t>(kind)]; }
static_assert(lineOf(ViewKind::MonthCalendar).kind == ViewKind::MonthCalendar &&
              lineOf(ViewKind::YearCalendar).kind == ViewKind::YearCalendar &&
              lineOf(ViewKind::Overview).kind == ViewKind::Overview);

void closeView(QPointer<QWidget>& view) {
  if (QWidget* window = view.data()) {
    // Cleared first, since a window deleted on close lives on until the event loop runs and would
    // still count as open.
    view = nullptr;
    window->close();
  }
}

}  // namespace

void toggleView(shell::AppState& state, ViewKind kind, const std::string& plannerDate) {
  const ViewLine& line = lineOf(kind);
  QPointer<QWidget>& window = state.*line.window;
  if (window) return closeView(window);
  for (const ViewLine& other : kViews) closeView(state.*other.window);
  QWidget* view = line.open(state, plannerDate);
  // Must be set before show(), which would otherwise activate the window.
  if (!line.takesFocus) view->setAttribute(Qt::WA_ShowWithoutActivating);
  window = view;
  placeBelowPlanner(*view, state.plannerWindow.data());
  view->show();
}

bool isViewOpen(const shell::AppState& state, ViewKind kind) {
  return !(state.*lineOf(kind).window).isNull();
}

void plannerDateChanged(shell::AppState& state, const std::string& plannerDate) {
  for (const ViewLine& line : kViews)
    if (QWidget* window = (state.*line.window).data()) line.setPlannerDate(*window, plannerDate);
}

// Refreshes whichever view is open, not just the overview. A new date has to be given through
// plannerDateChanged() beforehand, as the overview's refresh() starts from the stored one.
void refreshOverview(shell::AppState& state) {
  for (const ViewLine& line : kViews)
    if (QWidget* window = (state.*line.window).data()) line.refresh(*window);
}

}  // namespace orbilo::views
