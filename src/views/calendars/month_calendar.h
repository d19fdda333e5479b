#pragma once
// The month calendar "Monatskalender" (MONATSKALENDER, menu MKALENDER): the
// month of the planner's date with weekday names, week labels and one cell
// per day in its day colour, the planner's day hatched and today framed. A
// click on a day makes it the planner's date; the planner then tells the
// calendar (setPlannerDate), which repaints in full.
//
// The calendar keeps the planner's last valid date itself: an emptied or
// half-typed date field never changes what it shows.
//
// The keyboard has a day of its own, framed while the calendar has the focus:
// the arrow keys move it by a day or a week, Bild auf/ab by a month, Pos1
// and Ende to the month's first and last day, and the calendar shows the
// month it is in; Enter (or the space bar) makes it the planner's date, as a
// click does. A screen reader is told each day it reaches.
//
// Days with appointments of the planner's object carry a dot. They are read
// when the month changes and on refreshMarks (views::refreshOverview calls it
// after every refill of the planner: a change of object, file or data), never
// in the paint.

#include <QWidget>
#include <string>

#include "calendar/calendar_day.h"
#include "views/calendars/busy_days.h"
#include "views/calendars/canvas_accessible.h"
#include "views/layout/month_layout.h"

namespace orbilo::shell {
class AppState;
}

class QKeyEvent;

namespace orbilo::views {

class PaintCanvas;

class MONATSKALENDER final : public QWidget {
 public:
  MONATSKALENDER(shell::AppState& state, const std::string& plannerDate, QWidget* owner);

  // The planner's date changed (a valid dd.mm.yyyy; others are ignored).
  void setPlannerDate(const std::string& plannerDate);
  [[nodiscard]] const std::string& plannerDate() const { return plannerDate_; }
  // Reads the days with appointments of the month again and repaints.
  void refreshMarks();
  [[nodiscard]] const BusyDays& busyDays() const { return busy_; }
  // Menu command 410, 411, 412, 438, 501..503 or 1.
  void runCommand(int id);

  // The layout for the canvas's current size.
  [[nodiscard]] MonthLayout currentLayout() const;
  [[nodiscard]] PaintCanvas* canvas() const { return canvas_; }

 private:
  void readMarks();
  void paintCanvas(QPainter& painter);
  void clicked(QPoint point);
  void pick(const CalendarDay& day);
  bool keyPressed(const QKeyEvent& event);
  void moveKeyboardDay(const calendar::CalendarDay& to);
  [[nodiscard]] std::vector<AccessibleCell> cells() const;

  shell::AppState& state_;
  std::string plannerDate_;
  calendar::CalendarDay keyboardDay_;  // the shown month is its month
  PaintCanvas* canvas_ = nullptr;
  BusyDays busy_;
};

}  // namespace orbilo::views
