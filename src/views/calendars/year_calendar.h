#pragma once
// The year calendar "Jahreskalender" (JAHRESKALENDER, menu KALENDER): twelve
// months from the starting month (AppState::yearCalendarMonth/Year, which
// outlives the window), one row per month, one cell per day in its day
// colour with its weekday, today framed, holiday names as tooltips. The menu
// moves the starting month (430..433); a click on a day makes it the
// planner's date. Days with appointments of the planner's object carry a dot,
// read when the starting month moves and on refreshMarks (after every refill
// of the planner), never in the paint.
//
// The keyboard has a day of its own, framed while the calendar has the focus,
// as in the month calendar: the arrow keys move it by a day and, up and down,
// to the same day of the month in the row above or below (the month's last
// where it is shorter), Bild auf/ab by a year (a page of twelve rows), Pos1
// and Ende to the first and last day of its row's month; Enter (or the space
// bar) makes it the planner's date, as a click does. It follows the planner's
// date. Where it leaves the twelve rows, the starting month moves with it as
// far as it must; where the menu moves the rows away from it, it goes to the
// same day of the nearest row. A screen reader is told each day it reaches.
//
// Opening keeps the starting month (it outlives the window): a planner's
// date outside the rows puts the keyboard's day on the same day of the
// nearest row.

#include <QWidget>
#include <string>
#include <vector>

#include "calendar/calendar_day.h"
#include "views/calendars/busy_days.h"
#include "views/calendars/canvas_accessible.h"
#include "views/layout/year_layout.h"

namespace orbilo::shell {
class AppState;
}

class QKeyEvent;

namespace orbilo::views {

class PaintCanvas;

class JAHRESKALENDER final : public QWidget {
 public:
  JAHRESKALENDER(shell::AppState& state, const std::string& plannerDate, QWidget* owner);

  // The planner's date changed (a valid dd.mm.yyyy; others are ignored).
  void setPlannerDate(const std::string& plannerDate);
  // Reads the days with appointments of the twelve months again and repaints.
  void refreshMarks();
  [[nodiscard]] const BusyDays& busyDays() const { return busy_; }
  // Menu command 410, 430..433, 438, 501..503 or 1.
  void runCommand(int id);

  [[nodiscard]] YearLayout currentLayout() const;
  [[nodiscard]] PaintCanvas* canvas() const { return canvas_; }
  [[nodiscard]] const calendar::CalendarDay& keyboardDay() const { return keyboardDay_; }

 private:
  void moveStart(int months);
  void moveKeyboardDay(const calendar::CalendarDay& to);
  // The first and the last day of the twelve rows.
  [[nodiscard]] calendar::CalendarDay firstShownDay() const;
  [[nodiscard]] calendar::CalendarDay lastShownDay() const;
  bool keyPressed(const QKeyEvent& event);
  void pick(const calendar::CalendarDay& day);
  void clicked(QPoint point);
  [[nodiscard]] std::vector<AccessibleCell> cells() const;
  [[nodiscard]] QString tipAt(QPoint point) const;

  shell::AppState& state_;
  std::string plannerDate_;
  calendar::CalendarDay keyboardDay_;  // always within the twelve rows
  PaintCanvas* canvas_ = nullptr;
  BusyDays busy_;
};

}  // namespace orbilo::views
