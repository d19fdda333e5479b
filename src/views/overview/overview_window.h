#pragma once
// The graphic overview "GRAFIK" ("Grafische Übersicht"): the planner's
// current object over many days, one column per day, one row per slot, each
// cell marked with the picture of what occupies it. A modeless, sizable
// window with scroll bars, owned by the planner.
//
// By keyboard: the arrows move a keyboard cell (scrolling on past the
// edges), Bild auf/ab a page of days, Pos1/Ende to the first and last day
// shown, Enter moves the planner to the cell's day. A screen reader gets
// the cells as a list ("Montag, 4. Januar 2027, 10.00: Impfung, wichtig").
//
// State: the base day (the planner's date at the last refresh), the first
// day as an offset 0..364 from it, the first slot row (1..slotCount - 1), the
// geometry that fits the window and the grid read for it. The grid is read
// whenever any of these change (refresh, scroll, resize, width) and before
// the repaint is asked for; the paint event only draws it, and a click is
// answered from the same geometry and grid, never from an older paint.

#include <QAbstractScrollArea>
#include <string>
#include <vector>

#include "views/calendars/canvas_accessible.h"
#include "views/layout/overview_layout.h"
#include "views/overview/overview_grid.h"

namespace orbilo::shell {
class AppState;
}

namespace orbilo::views {

class GRAFIK final : public QAbstractScrollArea {
 public:
  // plannerDate: the planner's last valid date (dd.mm.yyyy).
  GRAFIK(shell::AppState& state, const std::string& plannerDate, QWidget* owner);
  ~GRAFIK() override;

  // refreshOverview: the planner's date becomes the base day and the first
  // day; scroll ranges from the time division; the grid is read again.
  // Ignored while the overview itself is moving the planner (a click), so
  // the view does not jump under the mouse.
  void refresh();
  // The planner's date changed; the next refresh starts there.
  void setPlannerDate(const std::string& plannerDate);

  [[nodiscard]] const OverviewGeometry& geometry() const { return geometry_; }
  [[nodiscard]] const OverviewGrid& grid() const { return grid_; }
  [[nodiscard]] int dayOffset() const { return offset_; }
  [[nodiscard]] int firstSlot() const { return firstSlot_; }
  // The first day column's date.
  [[nodiscard]] CalendarDay firstDay() const;
  // "Grafische Übersicht ab 9. Januar 1995 für Herr Meier".
  [[nodiscard]] QString titleText() const;
  // The keyboard cell: day column and slot row of the grid shown.
  [[nodiscard]] int keyColumn() const { return keyColumn_; }
  [[nodiscard]] int keyRow() const { return keyRow_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void rebuild();
  void dayAction(int action);
  void slotAction(int action);
  void daySet(int value);
  void slotSet(int value);
  [[nodiscard]] std::vector<AccessibleCell> cells() const;
  void moveKeyCell(int columns, int rows);
  void announceKeyCell();

  shell::AppState& state_;
  std::string plannerDate_;
  CalendarDay base_;
  int offset_ = 0;
  int firstSlot_ = 1;
  OverviewGeometry geometry_;
  OverviewGrid grid_;
  int keyColumn_ = 0;
  int keyRow_ = 0;
  bool clicking_ = false;
  bool settingBars_ = false;
};

}  // namespace orbilo::views
