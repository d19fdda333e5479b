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
// Days with appointments of the planner's object carry a dot. They are read
// when the month changes and on refreshMarks (views::refreshOverview calls it
// after every refill of the planner: a change of object, file or data), never
// in the paint.

#include <QWidget>
#include <string>

#include "views/calendars/busy_days.h"
#include "views/layout/month_layout.h"

namespace orbilo::shell {
class AppState;
}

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

  shell::AppState& state_;
  std::string plannerDate_;
  PaintCanvas* canvas_ = nullptr;
  BusyDays busy_;
};

}  // namespace orbilo::views
