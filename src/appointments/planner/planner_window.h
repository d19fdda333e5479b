#pragma once
// The day planner "TERMINPLANER" (DIALOGBOXFKT): the program's main window
// for the user. One day for one appointment object: the date field with its
// navigation, weekday, week number and day of the year, the object box, and
// the list of rows (fillPlannerRows). Its buttons and menu "TMENU" reach
// every other dialog through the command table (planner_commands.h).
//
// Lifetime: created by the main window's command 201, registered in
// AppState (plannerWindow, planner, plannerMenu); closing it (Close, 2, 111
// "&Beenden") saves the option flags, forgets it in AppState and posts the
// destroy message to the main window, which ends the program. The window
// deletes itself when closed.

#include <QString>
#include <QWidget>
#include <map>
#include <memory>
#include <string>

#include "appointments/planner/planner_commands.h"
#include "appstate/planner_view.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;

namespace Ui {
class TERMINPLANER;
}

namespace orbilo::shell {
class AppState;
}
namespace orbilo::dialogkit {
class DateField;
}

namespace orbilo::planner {

class PlannerSync;

class DIALOGBOXFKT final : public QWidget, public shell::PlannerView {
 public:
  explicit DIALOGBOXFKT(shell::AppState& state, QWidget* parent = nullptr);
  ~DIALOGBOXFKT() override;

  [[nodiscard]] shell::AppState& state() { return state_; }
  [[nodiscard]] QMenuBar* menuBar() const { return menu_; }
  [[nodiscard]] QLineEdit* dateField() const;
  [[nodiscard]] QComboBox* objectBox() const;
  [[nodiscard]] QListWidget* rowList() const;
  // The calendar sync of the open file (planner_sync.h), owned by the window.
  [[nodiscard]] PlannerSync& sync() const { return *sync_; }

  // Runs command `id` as its button or menu item does, needs-checks first.
  // False when the planner has no entry for it or a check refused it.
  bool runCommand(int id);
  [[nodiscard]] bool hasCommand(int id) const { return commands_.count(id) != 0; }
  // The needs-checks (planner_commands.h): true when all are met, otherwise
  // the message of the first one missing and false.
  [[nodiscard]] bool checkNeeds(unsigned needs);

  // Private message 94, "date changed": re-reads the date field.
  void dateChanged();
  // The navigation buttons (252, 253, 434..437, 515, 516) and "Heute" (439).
  void navigate(int buttonId);
  void goToday();
  // 251: deletes the appointments and notes of the selected rows after the
  // question.
  void deleteSelectedRows();
  // Double click on a row (851).
  void rowActivated();
  // The object box's choice changed (880).
  void objectChosen();
  // Control 1003, written by the main window's timer.
  void showClock(const QString& text);

  // Menu check marks (option items, planner_menu.h).
  [[nodiscard]] bool isChecked(int menuId) const;
  void setChecked(int menuId, bool checked);
  // The option handlers of 105/106, 175/176, 151 and 152..158.
  void toggleAlarm(int id);
  void toggleSearch(int id);
  void toggleAllSlots();
  void chooseSectionWidth(int id);
  // 177: ISO 8601 week numbers on or off; stored in the profile at once.
  void toggleIsoWeeks();
  // The settings block <-> the menu marks.
  void applyOptionMarks();
  void saveOptionMarks();

  // PlannerView.
  QWidget* plannerWidget() override { return this; }
  [[nodiscard]] QString dateText() const override;
  void showDate(const QString& dateText) override;
  [[nodiscard]] int currentObject() const override { return currentObject_; }
  [[nodiscard]] QString currentObjectName() const override;
  [[nodiscard]] std::vector<int> selectedRows() const override;
  [[nodiscard]] int focusedRow() const override;
  void refillRows() override;
  void refillObjectBox() override;
  void updateTitle() override;
  void redraw() override;
  void openAlarmDialog(QWidget* owner) override;

  // The planner's date as the rows show it (plannerDate).
  [[nodiscard]] const std::string& plannerDate() const { return plannerDate_; }

  // After the object names changed: refills the box, keeps the object that
  // was chosen while it still has a name (else the first), and refills the
  // rows for it.
  void refillObjectBoxKeepingObject();
  // True while the list shows the rows of AppState, built for the object in
  // the box and the day in the date field. Otherwise (the table was reset
  // elsewhere, the box or the field changed without a refill) the rows are
  // refilled, which drops the selection, and false: delete and entry must
  // never act on rows of another object or day.
  bool rowsMatchView();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The header labels by name; they keep their ids as object names (control_id.h).
  [[nodiscard]] QLabel* weekdayLabel() const;
  [[nodiscard]] QLabel* weekNumberLabel() const;
  [[nodiscard]] QLabel* dayOfYearLabel() const;
  [[nodiscard]] QLabel* clockLabel() const;

  void wireControls();
  void wireCommand(int id);
  void showDateFacts();
  void keepHeaderInPlace();
  void refreshDateViews();
  void endPlanner();

  shell::AppState& state_;
  std::unique_ptr<Ui::TERMINPLANER> ui_;
  QMenuBar* menu_ = nullptr;
  std::map<int, PlannerCommand> commands_;
  std::string plannerDate_;
  dialogkit::DateField* dateCheck_ = nullptr;  // the date field's check, owned by the field
  int currentObject_ = 0;
  // What the rows in the list were built for.
  int rowsObject_ = 0;
  std::string rowsDate_;
  bool ended_ = false;
  PlannerSync* sync_ = nullptr;
};

}  // namespace orbilo::planner
