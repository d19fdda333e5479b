#pragma once
// The year calendar "Jahreskalender" (JAHRESKALENDER, menu KALENDER): twelve
// months from the starting month (AppState::yearCalendarMonth/Year, which
// outlives the window), one row per month, one cell per day in its day
// colour with its weekday, today framed, holiday names as tooltips. The menu
// and the keys move the starting month (430..433: arrows and Page Up/Down);
// a click on a day makes it the planner's date. Days with appointments of
// the planner's object carry a dot, read when the starting month moves and on
// refreshMarks (after every refill of the planner), never in the paint.

#include <QWidget>
#include <string>

#include "views/calendars/busy_days.h"
#include "views/layout/year_layout.h"

namespace orbilo::shell {
class AppState;
}

namespace orbilo::views {

class PaintCanvas;

class JAHRESKALENDER final : public QWidget {
 public:
  JAHRESKALENDER(shell::AppState& state, const std::string& plannerDate, QWidget* owner);

  void setPlannerDate(const std::string& plannerDate);
  // Reads the days with appointments of the twelve months again and repaints.
  void refreshMarks();
  [[nodiscard]] const BusyDays& busyDays() const { return busy_; }
  // Menu command 410, 430..433, 438, 501..503 or 1.
  void runCommand(int id);

  [[nodiscard]] YearLayout currentLayout() const;
  [[nodiscard]] PaintCanvas* canvas() const { return canvas_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void moveStart(int months);
  void clicked(QPoint point);
  [[nodiscard]] QString tipAt(QPoint point) const;

  shell::AppState& state_;
  std::string plannerDate_;
  PaintCanvas* canvas_ = nullptr;
  BusyDays busy_;
};

}  // namespace orbilo::views
