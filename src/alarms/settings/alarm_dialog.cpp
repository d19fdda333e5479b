#include "alarms/settings/alarm_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "alarms/settings/alarm_steps.h"
#include "appstate/app_state.h"
#include "calendar/clock_text.h"
#include "calendar/date_calc.h"
#include "calendar/date_tables.h"
#include "dialogkit/modal_run.h"
#include "dialogkit/standard_buttons.h"
#include "dialogkit/wait_cursor.h"
#include "platform/qt/control_id.h"
#include "platform/qt/icons.h"
#include "records/appointments/appointment_record_qt.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "records/fixed/fixed_records.h"
#include "ui_ALARM.h"

namespace orbilo::alarms {
namespace {

using appointments::AlarmWord;
using appointments::AppointmentRecord;
using calendar::DateCalc;

QString clockText(double clockTime) { return QString::fromStdString(calendar::formatClockTime(clockTime)); }

QString labelOfMinutes(int minutes) { return QString::fromStdString(calendar::clockText(minutes)); }

double valueOf(const QString& text) { return calendar::readClockTime(text.toStdString()); }

}  // namespace

TEMP_ALARM::TEMP_ALARM(shell::AppState& state, QWidget* owner)
    : QDialog(owner), state_(state), ui_(std::make_unique<Ui::ALARM>()), record_(state.workRecord) {
  ui_->setupUi(this);
  dialogkit::wireStandardButtons(this, state_, dialogkit::kIdSave, platform::ButtonPicture::Save,
                                 kAlarmHelpContext);
  connect(ui_->id250, &QPushButton::clicked, this, &TEMP_ALARM::save);
  connect(ui_->id1004, &QPushButton::clicked, this, [this] { stepDays(+1); });
  connect(ui_->id1005, &QPushButton::clicked, this, [this] { stepDays(-1); });
  connect(ui_->id1009, &QPushButton::clicked, this, [this] { stepInterval(true); });
  connect(ui_->id1010, &QPushButton::clicked, this, [this] { stepInterval(false); });
  connect(ui_->id1001, &QRadioButton::clicked, this, &TEMP_ALARM::clearAlarm);
  connect(ui_->id1020, &QComboBox::activated, this, &TEMP_ALARM::chooseSet);

  chooseSet();
  readRecord();
  fillStartList();
  if (record_.alarmWord() == 0) {
    showNoAlarm();
  } else {
    showAlarm();
  }
  showAppointment();
}

TEMP_ALARM::~TEMP_ALARM() = default;

bool TEMP_ALARM::isFixed() const {
  return record_.primaryKeyBytes()[0] == static_cast<std::uint8_t>(appointments::kFixedMarker);
}

void TEMP_ALARM::readRecord() {
  AppointmentRecord stored = record_;
  const int handle = state_.appointmentStore;
  if (state_.hasAppointmentFile())
    (void)state_.access.select(handle, appointments::kPrimaryIndex);  // every file of this kind has it
  // A fixed appointment's key can compare equal to another rule's (a 0 byte
  // ends the comparison): it is found by all of its bytes.
  const bool found =
      state_.hasAppointmentFile() && (isFixed() ? findFixedRecord(state_.access, handle, record_, stored)
                                                : state_.access.recRead(handle, stored.data()) == 1);
  if (found) {
    record_ = stored;
  } else {
    record_.setAlarmWord(0);
  }
}

void TEMP_ALARM::fillStartList() {
  for (std::size_t i = 1; i < state_.slotLabels.size(); ++i) {
    ui_->id1020->addItem(QString::fromStdString(state_.slotLabels[i]));
  }
}

void TEMP_ALARM::showNoAlarm() {
  ui_->id1012->setText(clockText(DateCalc::minutesToTime(kMinIntervalMinutes)));
  ui_->id1020->setCurrentIndex(ui_->id1020->count() > 0 ? 0 : -1);
}

void TEMP_ALARM::showAlarm() {
  const AlarmWord word(record_.alarmWord());
  ui_->id1006->setText(QString::number(word.daysBefore()));
  ui_->id1012->setText(clockText(DateCalc::minutesToTime(word.intervalMinutes())));
  const QString start = labelOfMinutes(word.startMinute());
  int index = ui_->id1020->findText(start);
  if (index < 0) {
    // A time no longer in the division: offered as it is, so confirming
    // does not move the alarm silently.
    ui_->id1020->addItem(start);
    index = ui_->id1020->count() - 1;
  }
  ui_->id1020->setCurrentIndex(index);
}

void TEMP_ALARM::showAppointment() {
  if (!isFixed()) {
    std::string dateText;
    DateCalc::sortTextToText(dateText, record_.dateText());
    DateCalc date;
    const int weekday = date.parse(dateText);
    ui_->id1027->setText(QString::fromStdString(dateText));
    if (weekday >= 0) {
      ui_->id1030->setText(QString::fromUtf8(calendar::weekdayNames[weekday].data(), 10).trimmed());
      ui_->id1028->setText(QString::number(DateCalc::weekNumber(dateText)));
    }
  }
  ui_->id1026->setText(appointments::textOf(record_));
  ui_->id1032->setText(QString::fromStdString(record_.timeText()));
}

void TEMP_ALARM::chooseSet() { ui_->id1000->setChecked(true); }

void TEMP_ALARM::stepDays(int direction) {
  chooseSet();
  ui_->id1006->setText(QString::number(stepDaysBefore(ui_->id1006->text().toInt(), direction)));
}

void TEMP_ALARM::stepInterval(bool up) {
  chooseSet();
  const double interval = valueOf(ui_->id1012->text());
  ui_->id1012->setText(clockText(up ? intervalUp(interval) : intervalDown(interval)));
}

void TEMP_ALARM::clearAlarm() {
  ui_->id1001->setChecked(true);
  record_.setAlarmWord(0);
  showNoAlarm();
}

std::uint32_t TEMP_ALARM::displayedWord() const {
  if (ui_->id1001->isChecked()) return 0;
  return alarmWordFrom(ui_->id1006->text().toInt(), valueOf(ui_->id1012->text()),
                       valueOf(ui_->id1020->currentText()));
}

void TEMP_ALARM::save() {
  record_.setAlarmWord(displayedWord());
  if (state_.hasAppointmentFile()) {
    const dialogkit::WaitCursor wait;
    state_.workRecord = record_;
    // A failure is told by the access layer, and the dialog closes all the
    // same: workRecord keeps the new word, as the callers expect.
    if (isFixed())
      (void)writeOrAddFixed(state_.access, state_.appointmentStore, record_);
    else
      (void)appointments::writeOrAdd(state_.access, state_.appointmentStore, state_.workRecord,
                                     state_.probeRecord);
  }
  accept();
}

void TEMP_ALARM::done(int result) {
  // The callers read the outcome from the shared buffer.
  state_.workRecord = record_;
  QDialog::done(result);
}

int runAlarmDialog(shell::AppState& state, QWidget* owner) {
  TEMP_ALARM dialog(state, owner);
  dialogkit::runWindowModal(dialog);
  return 1;
}

}  // namespace orbilo::alarms
