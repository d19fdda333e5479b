#pragma once
// "Alarm" (template ALARM): sets or clears the alarm of the record whose
// primaryKey the caller has built in AppState::workRecord (an appointment,
// a topic, a note or a fixed appointment).
//
// The dialog shows the record as stored when one exists (the caller's
// fields otherwise) and keeps its own copy while it is open: the timer's
// alarm search uses the shared buffers meanwhile. "Sichern" stores that copy
// with the new alarm word by write-or-add, which reads the target again
// just before it writes. Whatever way the dialog ends, workRecord holds the
// record with the word as it then stands (0 after "Neu/Löschen"), which is
// what callers look at to decide whether to refresh.

#include <QDialog>
#include <QString>
#include <memory>

#include "records/appointments/appointment_record.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace Ui {
class ALARM;
}
namespace orbilo::shell {
class AppState;
}

namespace orbilo::alarms {

inline constexpr int kAlarmHelpContext = 107;
// Controls (frozen ids).
inline constexpr int kAlarmSet = 1000;
inline constexpr int kAlarmClear = 1001;
inline constexpr int kDaysUp = 1004;
inline constexpr int kDaysDown = 1005;
inline constexpr int kDaysText = 1006;
inline constexpr int kIntervalUpButton = 1009;
inline constexpr int kIntervalDownButton = 1010;
inline constexpr int kIntervalText = 1012;
inline constexpr int kStartList = 1020;

// What the date field shows for a fixed appointment, beside its weekdays.
inline const QString kFixedAppointmentCaption = QStringLiteral("Fester Termin");

class TEMP_ALARM : public QDialog {
  Q_OBJECT

 public:
  TEMP_ALARM(shell::AppState& state, QWidget* owner);
  ~TEMP_ALARM() override;

  // The record as the dialog holds it (its alarm word as it now stands).
  [[nodiscard]] const appointments::AppointmentRecord& record() const { return record_; }

 protected:
  void done(int result) override;

 private:
  // The controls by name; they keep their ids as object names (control_id.h).
  [[nodiscard]] QRadioButton* setRadio() const;
  [[nodiscard]] QRadioButton* clearRadio() const;
  [[nodiscard]] QPushButton* daysUpButton() const;
  [[nodiscard]] QPushButton* daysDownButton() const;
  [[nodiscard]] QLabel* daysLabel() const;
  [[nodiscard]] QPushButton* intervalUpButton() const;
  [[nodiscard]] QPushButton* intervalDownButton() const;
  [[nodiscard]] QLabel* intervalLabel() const;
  [[nodiscard]] QComboBox* startList() const;
  [[nodiscard]] QLabel* appointmentLabel() const;
  [[nodiscard]] QLabel* dateLabel() const;
  [[nodiscard]] QLabel* weekLabel() const;
  [[nodiscard]] QLabel* weekdayLabel() const;
  [[nodiscard]] QLabel* timeLabel() const;
  [[nodiscard]] QPushButton* saveButton() const;

  [[nodiscard]] bool isFixed() const;
  void readRecord();
  void fillStartList();
  void showAlarm();
  void showAppointment();
  void showNoAlarm();
  void chooseSet();
  void stepDays(int direction);
  void stepInterval(bool up);
  void clearAlarm();
  void save();
  [[nodiscard]] std::uint32_t displayedWord() const;

  shell::AppState& state_;
  std::unique_ptr<Ui::ALARM> ui_;
  appointments::AppointmentRecord record_;
};

// Runs the dialog modally over `owner` on the key in state.workRecord.
// Returns 1; state.workRecord.alarmWord() tells what became of the alarm.
int runAlarmDialog(shell::AppState& state, QWidget* owner);

}  // namespace orbilo::alarms
