/*
 * Shows twelve month rows from a starting month kept in AppState and lets mouse, keyboard and menu
 * act on them. The canvas passes its events to callbacks set in the constructor; painting, hit
 * tests and the screen reader's cells each compute the layout anew from the starting month and the
 * canvas width, so they agree. Within this class the rows change only through moveStart, which
 * also pulls the keyboard's day back onto them and reads the marks again. A picked day goes
 * through the planner when there is one.
 */
#include "views/calendars/year_calendar.h"

#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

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

namespace {

// The lambda holds its own copy of the font metrics, so the result stays usable after this
// function returns.
TextMetrics metricsOf(const QWidget& widget) {
  const QFontMetrics fm = widget.fontMetrics();
  return TextMetrics{
      [fm](std::string_view text) {
        return fm.horizontalAdvance(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
      },
      fm.height()};
}

}  // namespace

JAHRESKALENDER::JAHRESKALENDER(shell::AppState& state, const std::string& plannerDate, QWidget* owner)
    : QWidget(owner, Qt::Window), state_(state) {
  // Closing deletes the window, so a plain pointer to it must not be kept beyond that.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("JAHRESKALENDER"));
  setWindowTitle(QStringLiteral("Jahreskalender"));
  calendar::DateCalc probe;
  // A negative result means the text is no date; the member then stays empty and today's date
  // takes its place below.
  if (probe.parse(plannerDate) >= 0) plannerDate_ = plannerDate;
  if (plannerDate_.empty()) plannerDate_ = todayDateText(state_);
  keyboardDay_ = dayOfDateText(plannerDate_).date();
  // Needs keyboardDay_ set first, because it is fitted to the rows here. canvas_ is still null,
  // which is why refreshMarks checks it before repainting.
  moveStart(0);  // a starting month from an old run outside the bounds comes back inside
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setMenuBar(buildCalendarMenu(this,
                                       {
                                           {CalendarMenuLine::Popup, 0, "&Bewegen"},
                                           {CalendarMenuLine::Item, kCmdMonthForward, "Einen Monat vor"},
                                           {CalendarMenuLine::Item, kCmdMonthBack, "Einen Monat zurück"},
                                           {CalendarMenuLine::Item, kCmdYearForward, "Ein Jahr vor"},
                                           {CalendarMenuLine::Item, kCmdYearBack, "Ein Jahr zurück"},
                                           {CalendarMenuLine::EndPopup, 0, ""},
                                           {CalendarMenuLine::Popup, 0, "&Einstellungen"},
                                           {CalendarMenuLine::Item, kCmdViewColours, "Farbeinstellungen "},
                                           {CalendarMenuLine::EndPopup, 0, ""},
                                           {CalendarMenuLine::Popup, 0, "&Feiertage"},
                                           {CalendarMenuLine::Item, kCmdViewHolidays, "Anzeigen"},
                                           {CalendarMenuLine::EndPopup, 0, ""},
                                           {CalendarMenuLine::Popup, 0, "&Hilfe"},
                                           {CalendarMenuLine::Item, kCmdHelpTopic, "&Thema", "F1"},
                                           {CalendarMenuLine::Item, kCmdHelpIndex, "&Index"},
                                           {CalendarMenuLine::Item, kCmdHelpOnHelp, "Hilfe für &Hilfe"},
                                           {CalendarMenuLine::EndPopup, 0, ""},
                                       },
                                       [this](int id) { runCommand(id); }));
  canvas_ = new PaintCanvas(this);
  canvas_->paint = [this](QPainter& painter) {
    CalendarLook look = calendarLook(state_, *canvas_);
    // Only a pointer to the marks already read, so painting causes no file access.
    look.busyDays = &busy_;
    if (canvas_->hasFocus()) look.keyboardDay = keyboardDay_;
    paintYear(painter, currentLayout(), look);
  };
  canvas_->leftClick = [this](QPoint p) { clicked(p); };
  canvas_->tipAt = [this](QPoint p) { return tipAt(p); };
  canvas_->key = [this](const QKeyEvent& event) { return keyPressed(event); };
  canvas_->cells = [this] { return cells(); };
  // Lets the canvas take the focus by Tab and by click; without it no key would reach keyPressed.
  canvas_->setFocusPolicy(Qt::StrongFocus);
  canvas_->setAccessibleName(QStringLiteral("Tage des Jahres"));
  layout->addWidget(canvas_);
  resize(1000, 16 * fontMetrics().height());
}

// Needs no repaint of its own: moveKeyboardDay either repaints or moves the rows, which does so
// too.
void JAHRESKALENDER::setPlannerDate(const std::string& plannerDate) {
  calendar::DateCalc probe;
  if (probe.parse(plannerDate) < 0) return;
  plannerDate_ = plannerDate;
  moveKeyboardDay(dayOfDateText(plannerDate_).date());
}

YearLayout JAHRESKALENDER::currentLayout() const {
  // Before the canvas exists, the width the constructor gives the window stands in.
  const int width = canvas_ ? canvas_->width() : 1000;
  return layoutYear(state_.yearCalendarMonth, state_.yearCalendarYear, width, metricsOf(*this));
}

// Zero is a valid step: it moves nothing but still brings the start within bounds, fits the
// keyboard's day and reads the marks.
void JAHRESKALENDER::moveStart(int months) {
  const MonthOfYear moved =
      moveStartMonth(MonthOfYear{state_.yearCalendarMonth, state_.yearCalendarYear}, months);
  state_.yearCalendarMonth = moved.month;
  state_.yearCalendarYear = moved.year;
  // The keyboard's day stays on the rows: the same day of the nearest row's month.
  const calendar::CalendarDay first = firstShownDay();
  const calendar::CalendarDay last = lastShownDay();
  // Only year and month are replaced, so the date may not exist for a moment. With rows from March
  // 2026 to February 2027, 31.12.2027 becomes 31 February 2027, and the minimum below makes it the
  // 28th.
  if (keyboardDay_ < first) keyboardDay_ = calendar::CalendarDay{first.year, first.month, keyboardDay_.day};
  if (keyboardDay_ > last) keyboardDay_ = calendar::CalendarDay{last.year, last.month, keyboardDay_.day};
  keyboardDay_.day =
      std::min(keyboardDay_.day, calendar::DateCalc::monthLength(keyboardDay_.month, keyboardDay_.year));
  // Comes last, since the range it reads follows from the new starting month.
  refreshMarks();
}

calendar::CalendarDay JAHRESKALENDER::firstShownDay() const {
  return calendar::CalendarDay{state_.yearCalendarYear, state_.yearCalendarMonth, 1};
}

// The length depends on the year as well: rows starting in March 2027 end on 29.2.2028.
calendar::CalendarDay JAHRESKALENDER::lastShownDay() const {
  const MonthOfYear end = lastRowMonth(MonthOfYear{state_.yearCalendarMonth, state_.yearCalendarYear});
  return calendar::CalendarDay{end.year, end.month, calendar::DateCalc::monthLength(end.month, end.year)};
}

void JAHRESKALENDER::moveKeyboardDay(const calendar::CalendarDay& to) {
  if (!to.inRange()) return;  // the calendar ends with 1900 and 2100
  // Set before the rows move, so that moveStart fits the new day and not the old one.
  keyboardDay_ = to;
  // Past the rows the starting month follows, by as many months as it must.
  const MonthOfYear start{state_.yearCalendarMonth, state_.yearCalendarYear};
  // Rows count from 0 to 11. From a start in November 2026, January 2027 gives 12 - 10 = 2 and is
  // on the rows; December 2027 gives 12 + 1 = 13, so the start moves by 2 and December becomes the
  // last row.
  const int monthsFromStart = (to.year - start.year) * 12 + (to.month - start.month);
  if (monthsFromStart < 0)
    moveStart(monthsFromStart);
  else if (monthsFromStart > 11)
    moveStart(monthsFromStart - 11);
  else if (canvas_)
    canvas_->update();
  // After any move of the rows, because the cell's number is counted from the first one shown.
  // Without the focus nothing is said; the canvas announces the day when the focus arrives.
  if (canvas_ && canvas_->hasFocus()) canvas_->announceFocusedCell();
}

void JAHRESKALENDER::refreshMarks() {
  const calendar::CalendarDay first = firstShownDay();
  const calendar::CalendarDay last = lastShownDay();
  // Without a planner the marks are read for object 0.
  const int object = state_.planner ? state_.planner->currentObject() : 0;
  busy_ = readBusyDays(state_.engine, state_.appointmentStore, object, first.sortText(), last.sortText());
  if (busy_.damaged()) state_.tellDamageLater(this, state_.appointmentStore);
  if (canvas_) canvas_->update();
}

void JAHRESKALENDER::clicked(QPoint point) {
  // Empty where the point hits no day; such a click does nothing.
  const auto day = yearDayAt(currentLayout(), point.x(), point.y());
  if (day) pick(day->date());
}

// With a planner, plannerDate_ is left alone here and changes when setPlannerDate is called;
// without one, this window takes the day itself.
void JAHRESKALENDER::pick(const calendar::CalendarDay& day) {
  if (state_.planner)
    state_.planner->showDate(QString::fromStdString(day.dateText()));
  else
    setPlannerDate(day.dateText());
}

// Selected and focused are separate: after an arrow key the focused cell moves on, while the
// selected one stays until a day is picked.
std::vector<AccessibleCell> JAHRESKALENDER::cells() const {
  // Each day as a screen reader speaks it; the planner's day is the selected one.
  std::vector<AccessibleCell> out;
  const CalendarLook look = calendarLook(state_, *canvas_);
  const CalendarDay planner = dayOfDateText(plannerDate_);
  for (const YearDayCell& cell : currentLayout().days) {
    const bool today = look.today && *look.today == cell.day;
    out.push_back({QRect(cell.rect.left, cell.rect.top, cell.rect.width(), cell.rect.height()),
                   spokenDay(cell.day, busy_.entriesOn(cell.day), today), cell.day == planner,
                   cell.day.date() == keyboardDay_});
  }
  return out;
}

QString JAHRESKALENDER::tipAt(QPoint point) const {
  const auto day = yearDayAt(currentLayout(), point.x(), point.y());
  // The empty text makes the canvas hide its tooltip.
  if (!day) return {};
  QString tip = QString::fromStdString(day->dateText());
  if (!day->holidayName.empty()) tip += QLatin1Char(' ') + QString::fromLatin1(day->holidayName.c_str());
  return tip;
}

bool JAHRESKALENDER::keyPressed(const QKeyEvent& event) {
  const calendar::CalendarDay d = keyboardDay_;
  // Up and down step one month, a page twelve. A step beyond the calendar's range leaves the day
  // where it is, yet the key still counts as taken.
  if (const auto next = keyboardDayAfter(event.key(), d, {.row = {.months = 1}, .page = {.months = 12}})) {
    moveKeyboardDay(*next);
    return true;
  }
  // Keys not used here go back to the canvas, which hands them to QWidget.
  if (!picksTheKeyboardDay(event.key())) return false;
  pick(d);
  return true;
}

// Unknown ids are ignored.
void JAHRESKALENDER::runCommand(int id) {
  switch (id) {
    case kCmdMonthForward: moveStart(1); break;
    case kCmdMonthBack: moveStart(-1); break;
    case kCmdYearForward: moveStart(12); break;
    case kCmdYearBack: moveStart(-12); break;
    case kCmdViewColours:
      (void)runPaletteDialog(state_, this);  // always 1; the colours are in the palette either way
      canvas_->update();
      break;
    case kCmdViewHolidays:  // the list only shows; how it was closed changes nothing here
      (void)runHolidayList(state_, this, yearOfPlannerDate(state_, plannerDate_));
      break;
    case kCmdHelpTopic: state_.platform.showHelp(this, kYearCalendarHelpContext); break;
    case kCmdHelpIndex: state_.platform.showHelpIndex(this); break;
    case kCmdHelpOnHelp: state_.platform.showHelpOnHelp(this); break;
    case kCmdCloseView: close(); break;
    default: break;
  }
}

}  // namespace orbilo::views
