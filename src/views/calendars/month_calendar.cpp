/*
 * A window showing one month with its busy days, today and the planner's date. plannerDate_ is the
 * date chosen, while keyboardDay_ moves with the keys and decides which month is shown. Painting,
 * clicks and the cells for screen readers compute the layout anew from the canvas's size, so they
 * agree on where a day lies. busy_ holds the marks of the shown month alone and must be read again
 * when that month changes. Picking a day goes to the planner if there is one, otherwise straight
 * to setPlannerDate.
 */
#include "views/calendars/month_calendar.h"

#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QVBoxLayout>

#include "appstate/app_state.h"
#include "calendar/calendar_day.h"
#include "views/calendars/calendar_ids.h"
#include "views/calendars/calendar_look.h"
#include "views/calendars/calendar_menu.h"
#include "views/calendars/calendar_painters.h"
#include "views/calendars/holiday_list.h"
#include "views/calendars/keyboard_day.h"
#include "views/calendars/paint_canvas.h"
#include "views/calendars/spoken_day.h"
#include "views/palette/palette_dialog.h"

namespace orbilo::views {

MONATSKALENDER::MONATSKALENDER(shell::AppState& state, const std::string& plannerDate, QWidget* owner)
    : QWidget(owner, Qt::Window), state_(state) {
  // The window deletes itself on closing, so it must be created with new.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("MONATSKALENDER"));
  // Runs before the canvas exists, which is why setPlannerDate and currentLayout test canvas_. An
  // invalid text leaves plannerDate_ empty, and today takes its place below.
  setPlannerDate(plannerDate);
  if (plannerDate_.empty()) plannerDate_ = todayDateText(state_);
  keyboardDay_ = dayOfDateText(plannerDate_).date();
  readMarks();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The chosen ids arrive in runCommand. The two check items keep their state in the menu, where
  // paintCanvas looks it up.
  layout->setMenuBar(
      buildCalendarMenu(this,
                        {
                            {CalendarMenuLine::Popup, 0, "&Einstellungen"},
                            {CalendarMenuLine::Item, kCmdViewColours, "Farbeinstellungen "},
                            {CalendarMenuLine::Check, kCmdShowDayOfYear, "Laufenden Tag anzeigen"},
                            {CalendarMenuLine::Check, kCmdShowHolidayNames, "Name der Feiertage anzeigen"},
                            {CalendarMenuLine::EndPopup, 0, ""},
                            {CalendarMenuLine::Popup, 0, "&Feiertage"},
                            {CalendarMenuLine::Item, kCmdViewHolidays, "Alle Feiertage im Jahr anzeigen"},
                            {CalendarMenuLine::EndPopup, 0, ""},
                            {CalendarMenuLine::Popup, 0, "&Hilfe"},
                            {CalendarMenuLine::Item, kCmdHelpTopic, "&Thema", "F1"},
                            {CalendarMenuLine::Item, kCmdHelpIndex, "&Index"},
                            {CalendarMenuLine::Item, kCmdHelpOnHelp, "Hilfe für &Hilfe"},
                            {CalendarMenuLine::EndPopup, 0, ""},
                        },
                        [this](int id) { runCommand(id); }));
  canvas_ = new PaintCanvas(this);
  canvas_->paint = [this](QPainter& painter) { paintCanvas(painter); };
  canvas_->leftClick = [this](QPoint p) { clicked(p); };
  canvas_->key = [this](const QKeyEvent& event) { return keyPressed(event); };
  // Makes the canvas readable as a list of days; without a source the accessibility factory
  // declines it.
  canvas_->cells = [this] { return cells(); };
  // A plain widget takes no focus and so gets no keys; this lets it take the focus by Tab and by
  // click.
  canvas_->setFocusPolicy(Qt::StrongFocus);
  canvas_->setAccessibleName(QStringLiteral("Tage des Monats"));
  layout->addWidget(canvas_);
  resize(640, 420);
  setWindowTitle(QString::fromStdString(currentLayout().title));
}

// Moves the planner's date and the keyboard's day together, so the calendar turns to the new
// date's month. An invalid text changes nothing.
void MONATSKALENDER::setPlannerDate(const std::string& plannerDate) {
  calendar::DateCalc probe;
  if (probe.parse(plannerDate) < 0) return;
  const CalendarDay before = dayOfDateText(plannerDate_);
  plannerDate_ = plannerDate;
  const CalendarDay now = dayOfDateText(plannerDate_);
  const calendar::CalendarDay shownBefore = keyboardDay_;
  keyboardDay_ = now.date();
  setWindowTitle(QString::fromStdString(currentLayout().title));
  // The old planner date alone does not tell which month is shown. With the planner on 10 March
  // and the keyboard's day in May, a new date of 12 March keeps the planner's month, yet the marks
  // held are May's.
  if (before.month != now.month || before.year != now.year || shownBefore.month != now.month ||
      shownBefore.year != now.year)
    readMarks();
  if (canvas_) canvas_->update();
}

// Reads the busy days from the first to the last day of the keyboard's month, for the planner's
// current object, or for object 0 without a planner. Call it after keyboardDay_ is set.
void MONATSKALENDER::readMarks() {
  const calendar::CalendarDay day = keyboardDay_;
  const calendar::CalendarDay first{day.year, day.month, 1};
  const calendar::CalendarDay last{day.year, day.month, calendar::DateCalc::monthLength(day.month, day.year)};
  const int object = state_.planner ? state_.planner->currentObject() : 0;
  busy_ = readBusyDays(state_.engine, state_.appointmentStore, object, first.sortText(), last.sortText());
  if (busy_.damaged()) state_.tellDamageLater(this, state_.appointmentStore);
}

// Reads again even if the month is the same, for when the entries themselves have changed.
void MONATSKALENDER::refreshMarks() {
  readMarks();
  if (canvas_) canvas_->update();
}

MonthLayout MONATSKALENDER::currentLayout() const {
  const calendar::CalendarDay day = keyboardDay_;
  // Until there is a canvas a fixed size serves, so that setPlannerDate can already take the title
  // from a layout.
  const QSize size = canvas_ ? canvas_->size() : QSize(640, 400);
  return layoutMonth(day.month, day.year, size.width(), size.height(), state_.weekRule);
}

void MONATSKALENDER::paintCanvas(QPainter& painter) {
  // Built anew for each painting, so changed colours, menu checks and focus show after a plain
  // update(). It points at busy_ and must not outlive this call.
  CalendarLook look = canvas_ ? calendarLook(state_, *canvas_) : calendarLook(state_, *this);
  look.plannerDay = dayOfDateText(plannerDate_);
  look.showDayOfYear = isCalendarItemChecked(this, kCmdShowDayOfYear);
  look.showHolidayNames = isCalendarItemChecked(this, kCmdShowHolidayNames);
  look.busyDays = &busy_;
  if (canvas_ && canvas_->hasFocus()) look.keyboardDay = keyboardDay_;
  paintMonth(painter, currentLayout(), look);
}

// Takes the days in the layout's order. The focused flag marks the keyboard's day whether or not
// the canvas has the focus; the accessible interface adds that condition.
std::vector<AccessibleCell> MONATSKALENDER::cells() const {
  std::vector<AccessibleCell> out;
  const MonthLayout layout = currentLayout();
  const CalendarLook look = calendarLook(state_, canvas_ ? static_cast<const QWidget&>(*canvas_) : *this);
  const CalendarDay planner = dayOfDateText(plannerDate_);
  for (const MonthDayCell& cell : layout.days) {
    const QRect rect(cell.rect.left, cell.rect.top, cell.rect.width(), cell.rect.height());
    const bool today = look.today && *look.today == cell.day;
    out.push_back({rect, spokenDay(cell.day, busy_.entriesOn(cell.day), today), cell.day == planner,
                   cell.day.date() == keyboardDay_});
  }
  return out;
}

bool MONATSKALENDER::keyPressed(const QKeyEvent& event) {
  const calendar::CalendarDay d = keyboardDay_;
  // A row is a week here, so Up and Down move 7 days and Page Up and Page Down one month.
  if (const auto next = keyboardDayAfter(event.key(), d, {.row = {.days = 7}, .page = {.months = 1}})) {
    moveKeyboardDay(*next);
    return true;
  }
  if (!picksTheKeyboardDay(event.key())) return false;
  // The way through the date text turns the plain date into the calendar's own day type, which
  // pick expects.
  pick(dayOfDateText(d.dateText()));
  return true;
}

void MONATSKALENDER::moveKeyboardDay(const calendar::CalendarDay& to) {
  if (!to.inRange()) return;  // the calendar ends with 1900 and 2100
  // Must be found out before keyboardDay_ is overwritten; the marks and the title below then read
  // the new value.
  const bool otherMonth = to.month != keyboardDay_.month || to.year != keyboardDay_.year;
  keyboardDay_ = to;
  if (otherMonth) {
    readMarks();
    setWindowTitle(QString::fromStdString(currentLayout().title));
  }
  canvas_->update();
  // Comes after the move, because the cell source marks the focused day from keyboardDay_.
  canvas_->announceFocusedCell();
}

void MONATSKALENDER::clicked(QPoint point) {
  const auto day = monthDayAt(currentLayout(), point.x(), point.y());
  // A click beside the days hits none and does nothing.
  if (day) pick(*day);
}

// With a planner this window changes nothing itself and just passes the date on; without one it
// moves its own date.
void MONATSKALENDER::pick(const CalendarDay& day) {
  if (state_.planner)
    state_.planner->showDate(QString::fromStdString(day.dateText()));
  else
    setPlannerDate(day.dateText());
}

void MONATSKALENDER::runCommand(int id) {
  switch (id) {
    case kCmdViewColours:
      (void)runPaletteDialog(state_, this);  // always 1; the colours are in the palette either way
      canvas_->update();
      break;
    // A repaint is enough, since paintCanvas reads the check marks from the menu.
    case kCmdShowDayOfYear:
    case kCmdShowHolidayNames: canvas_->update(); break;
    case kCmdViewHolidays:  // the list only shows; how it was closed changes nothing here
      (void)runHolidayList(state_, this, yearOfPlannerDate(state_, plannerDate_));
      break;
    case kCmdHelpTopic: state_.platform.showHelp(this, kMonthCalendarHelpContext); break;
    case kCmdHelpIndex: state_.platform.showHelpIndex(this); break;
    case kCmdHelpOnHelp: state_.platform.showHelpOnHelp(this); break;
    // Closing also deletes the window, because of WA_DeleteOnClose.
    case kCmdCloseView: close(); break;
    default: break;
  }
}

}  // namespace orbilo::views
