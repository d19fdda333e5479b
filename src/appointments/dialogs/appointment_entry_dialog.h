#pragma once
// "Termineingabe" (template TERMINEINGABE): an appointment over one or more
// consecutive slots of the planner's day for the planner's current object,
// or the topic of the day, each with a priority and an optional note; and
// the way to the alarm of the focused row.
//
// It starts from the planner's selection ("Von" the first selected row,
// "Bis" as many rows further down as are selected), shows the planner's
// day and the stored appointment and note of the "Von" slot. Dates come
// from the planner's date field at the moment of use.

#include <QDialog>
#include <memory>

#include "appointments/dialogs/slot_steps.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Ui {
class TERMINEINGABE;
}
namespace orbilo::shell {
class AppState;
}

namespace orbilo::appointments {

inline constexpr int kEntryHelpContext = 119;
inline constexpr int kAlarmButton = 804;
inline constexpr int kFromField = 970;
inline constexpr int kToField = 972;
inline constexpr const char* kMissingSlotLength = ".5";

class TERMINEINGABE : public QDialog {
  Q_OBJECT

 public:
  TERMINEINGABE(shell::AppState& state, QWidget* owner);
  ~TERMINEINGABE() override;

  [[nodiscard]] int priority() const;

 private:
  // The controls by name; they keep their ids as object names (control_id.h).
  [[nodiscard]] QPushButton* saveButton() const;
  [[nodiscard]] QPlainTextEdit* noteField() const;
  [[nodiscard]] QPushButton* alarmButton() const;
  [[nodiscard]] QLabel* objectLabel() const;
  [[nodiscard]] QLabel* dayLabel() const;
  [[nodiscard]] QLineEdit* textField() const;
  [[nodiscard]] QLineEdit* fromField() const;
  [[nodiscard]] QLineEdit* toField() const;

  void initSpan();
  void readSlotLength();
  void showDay();
  void showRecordAtFrom();
  void checkPriority(int value);
  void step(int buttonId);
  void save();
  void openAlarm();
  // Parses the planner's date into sharedDate; false after "Datum ungültig!".
  [[nodiscard]] bool plannerDate(std::string& sortDay, int& weekday);

  shell::AppState& state_;
  std::unique_ptr<Ui::TERMINEINGABE> ui_;
  QButtonGroup* priorities_ = nullptr;
  std::string slotLengthText_;
};

// Runs the dialog modally over `owner` (the planner).
void runAppointmentEntryDialog(shell::AppState& state, QWidget* owner);

}  // namespace orbilo::appointments
