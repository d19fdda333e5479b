#pragma once
// What the other windows of the program use of the day planner.
//
// The planner library sits above this one, so AppState knows the planner
// only through this interface; the dialogs opened from the planner (file
// dialog, appointment entry, object names, calendars) read its date field,
// selection and current object and ask it to refill through here.
//
// Row numbers are indexes into AppState::plannerRows; the list shows rows
// 0 .. plannerRowCount - 1 in that order.

#include <QString>
#include <vector>

class QWidget;

namespace orbilo::shell {

class PlannerView {
 public:
  virtual ~PlannerView() = default;

  // The planner's dialog window.
  [[nodiscard]] virtual QWidget* plannerWidget() = 0;

  // Date field 411 as it stands (may be empty or invalid).
  [[nodiscard]] virtual QString dateText() const = 0;
  // Makes `dateText` the planner's date: writes it into field 411 and runs
  // the date-changed handling (private message 94): weekday, week number,
  // day of the year, and the rows refilled. An invalid date gives
  // "Datum ungültig!" and an empty field.
  virtual void showDate(const QString& dateText) = 0;

  // `currentObject`: 851..855, 0 when the object box is empty.
  [[nodiscard]] virtual int currentObject() const = 0;
  // The text of object box 880.
  [[nodiscard]] virtual QString currentObjectName() const = 0;

  // Row numbers of the selected rows of list 851, top to bottom.
  [[nodiscard]] virtual std::vector<int> selectedRows() const = 0;
  // Row number of the list's focused row (its current item), -1 when none.
  [[nodiscard]] virtual int focusedRow() const = 0;

  // fillPlannerRows for the current object and the planner's date.
  virtual void refillRows() = 0;
  // fillObjectBox, then currentObject = objectFromBox.
  virtual void refillObjectBox() = 0;
  // Title "%s Terminplaner [%s]" from productText and fileTitle.
  virtual void updateTitle() = 0;
  // Repaints the rows (after a colour change).
  virtual void redraw() = 0;
  // The alarm dialog over AppState::workRecord, owned by `owner` (the entry
  // dialog's alarm button). The planner opens it, so that the dialogs of
  // one subsystem need not link those of another.
  virtual void openAlarmDialog(QWidget* owner) = 0;
};

}  // namespace orbilo::shell
