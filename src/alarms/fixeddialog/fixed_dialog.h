#pragma once
// "Feste Termine" (template FESTE_TERMINE): enters, checks, gives an alarm
// to, lists and deletes fixed appointments.
//
// The rule being edited and the listed rows are the dialog's own (the
// timer's alarm search may run inside any of its message boxes). "Zeitraum"
// selects one contiguous block of slots, as a rule can hold no other; slot
// indexes above 255 do not fit the rule's key bytes and are refused. Rules
// are found by all 26 bytes of their key (fixed_records.h).
//
// Messages (the program's coded ones): no slot (30), a block that is not
// contiguous or reaches beyond slot 255 (texts below), no weekday (92), a
// bad date or a last day not after the first (10), no description (35);
// Check gives 50 or 40; Delete of a rule no longer there gives 60.

#include <QDialog>
#include <memory>
#include <vector>

#include "records/appointments/appointment_record.h"
#include "records/fixed/fixed_records.h"

namespace Ui {
class FESTE_TERMINE;
}
namespace orbilo::shell {
class AppState;
}
namespace orbilo::dialogkit {
class DateField;
}
class QButtonGroup;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace orbilo::alarms {

inline constexpr int kFixedHelpContext = 105;
// Controls (frozen ids).
inline constexpr int kFixedText = 600;
inline constexpr int kFixedRules = 601;
inline constexpr int kFixedFirstDay = 602;
inline constexpr int kFixedLastDay = 603;
inline constexpr int kFixedMonday = 604;     // .. 610 Sunday
inline constexpr int kFixedEveryWeek = 611;  // .. 614 every 4th week
inline constexpr int kFixedSlots = 625;
inline constexpr int kFixedCheck = 200;
inline constexpr int kFixedAlarm = 804;
inline constexpr int kFixedNew = 261;
inline constexpr int kFixedDelete = 251;
// Item data of a listed rule: true when it has an alarm (its picture then
// carries the bell).
inline constexpr int kAlarmedRole = Qt::UserRole + 1;
// The highest slot index the rule's key bytes can hold.
inline constexpr int kHighestFixedSlot = 255;

inline const QString kGappedSlotsMessage =
    QStringLiteral("Wählen Sie im Zeitraum einen zusammenhängenden Block von Zeitabschnitten!");
inline const QString kSlotBeyondRangeMessage =
    QStringLiteral("Ein fester Termin kann nur in den ersten 256 Zeitabschnitten liegen.");

class FESTETERMINE : public QDialog {
  Q_OBJECT

 public:
  FESTETERMINE(shell::AppState& state, QWidget* owner);
  ~FESTETERMINE() override;

  // The rows listed, in list order.
  [[nodiscard]] const std::vector<FixedRow>& rows() const { return rows_; }
  // The object whose rules are listed.
  [[nodiscard]] int listedObject() const { return listedObject_; }

  void save();
  void check();
  void editAlarm();
  void clearForm();
  void deleteSelected();
  void showRow(int row);

 private:
  // The controls by name; they keep their ids as object names (control_id.h).
  [[nodiscard]] QLineEdit* textField() const;
  [[nodiscard]] QListWidget* ruleList() const;
  [[nodiscard]] QLineEdit* firstDayField() const;
  [[nodiscard]] QLineEdit* lastDayField() const;
  [[nodiscard]] QListWidget* slotList() const;
  [[nodiscard]] QPushButton* saveButton() const;
  [[nodiscard]] QPushButton* checkButton() const;
  [[nodiscard]] QPushButton* alarmButton() const;
  [[nodiscard]] QPushButton* newButton() const;
  [[nodiscard]] QPushButton* deleteButton() const;

  void nameObjects();
  void fillSlots();
  void chooseObject(int objectCode);
  void listFor(int objectCode);
  // Builds the rule from the form into rule_; false after the message.
  [[nodiscard]] bool buildRule();
  [[nodiscard]] bool takeSlots(int& first, int& last);
  // The date check of a day field, which shows the day's weekday and week.
  [[nodiscard]] dialogkit::DateField* watchDate(int fieldId);
  void showDay(QLineEdit* field);
  [[nodiscard]] int chosenObject() const;

  shell::AppState& state_;
  std::unique_ptr<Ui::FESTE_TERMINE> ui_;
  QButtonGroup* periods_ = nullptr;
  QButtonGroup* objects_ = nullptr;
  appointments::AppointmentRecord rule_;
  std::vector<FixedRow> rows_;
  int listedObject_ = 0;
  dialogkit::DateField* firstDay_ = nullptr;  // owned by its field
  dialogkit::DateField* lastDay_ = nullptr;
};

// Runs the dialog window-modal over `owner`. Returns 1.
int runFixedAppointmentsDialog(shell::AppState& state, QWidget* owner);

}  // namespace orbilo::alarms
