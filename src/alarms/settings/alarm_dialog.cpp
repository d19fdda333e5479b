/*
 * Lets the user edit the alarm word of one record and hands the result back through the shared
 * work buffer. The constructor reads the stored record into record_ and shows it; after that the
 * labels and the start list themselves hold the values being edited, and each step reads its value
 * back from the shown text. On saving, displayedWord packs those values into a word, and done
 * copies record_ to workRecord however the dialog closes.
 */
#include "alarms/settings/alarm_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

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

// The two values take the focus, so Tab reaches them, and say what they
// count: "0" alone tells a screen reader nothing.
void showValue(QLabel* label, const QString& value, const char* spoken) {
  label->setText(value);
  label->setAccessibleName(QString::fromUtf8(spoken).arg(value));
}

void showDays(QLabel* label, int days) { showValue(label, QString::number(days), "Tage vorher: %1"); }
void showInterval(QLabel* label, const QString& interval) { showValue(label, interval, "Alle %1 Std/min"); }

using appointments::AlarmWord;
using appointments::AppointmentRecord;
using calendar::DateCalc;

// The appointment the alarm is for.
constexpr int kAppointmentText = 1026, kAppointmentDate = 1027, kAppointmentWeek = 1028;
constexpr int kAppointmentWeekday = 1030, kAppointmentTime = 1032, kAppointmentWeekCaption = 1029;

QString clockText(double clockTime) { return QString::fromStdString(calendar::formatClockTime(clockTime)); }

// The result has to match the spelling of the slot labels, because showAlarm looks it up in the
// start list as text.
QString labelOfMinutes(int minutes) { return QString::fromStdString(calendar::clockText(minutes)); }

double valueOf(const QString& text) { return calendar::readClockTime(text.toStdString()); }

}  // namespace

// record_ is copied from workRecord in the initialiser list, so the key is held here before any
// later read can reuse the shared buffer.
TEMP_ALARM::TEMP_ALARM(shell::AppState& state, QWidget* owner)
    : QDialog(owner), state_(state), ui_(std::make_unique<Ui::ALARM>()), record_(state.workRecord) {
  ui_->setupUi(this);
  dialogkit::wireStandardButtons(this, state_, dialogkit::kIdSave, platform::ButtonPicture::Save,
                                 kAlarmHelpContext);
  connect(saveButton(), &QPushButton::clicked, this, &TEMP_ALARM::save);
  connect(daysUpButton(), &QPushButton::clicked, this, [this] { stepDays(+1); });
  connect(daysDownButton(), &QPushButton::clicked, this, [this] { stepDays(-1); });
  connect(intervalUpButton(), &QPushButton::clicked, this, [this] { stepInterval(true); });
  connect(intervalDownButton(), &QPushButton::clicked, this, [this] { stepInterval(false); });
  connect(clearRadio(), &QRadioButton::clicked, this, &TEMP_ALARM::clearAlarm);
  // activated fires only on a choice by the user, not on setCurrentIndex. Otherwise showNoAlarm,
  // called from clearAlarm, would switch the radio button straight back to "set".
  connect(startList(), &QComboBox::activated, this, &TEMP_ALARM::chooseSet);

  // The order counts: readRecord settles the alarm word that picks the branch below, and both
  // branches select an entry of the start list, which must be filled by then.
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

// Defined here because the unique_ptr needs the complete Ui::ALARM to delete it, and the header
// only declares that class.
TEMP_ALARM::~TEMP_ALARM() = default;

QRadioButton* TEMP_ALARM::setRadio() const { return platform::control<QRadioButton>(this, kAlarmSet); }
QRadioButton* TEMP_ALARM::clearRadio() const { return platform::control<QRadioButton>(this, kAlarmClear); }
QPushButton* TEMP_ALARM::daysUpButton() const { return platform::control<QPushButton>(this, kDaysUp); }
QPushButton* TEMP_ALARM::daysDownButton() const { return platform::control<QPushButton>(this, kDaysDown); }
QLabel* TEMP_ALARM::daysLabel() const { return platform::control<QLabel>(this, kDaysText); }
QPushButton* TEMP_ALARM::intervalUpButton() const {
  return platform::control<QPushButton>(this, kIntervalUpButton);
}
QPushButton* TEMP_ALARM::intervalDownButton() const {
  return platform::control<QPushButton>(this, kIntervalDownButton);
}
QLabel* TEMP_ALARM::intervalLabel() const { return platform::control<QLabel>(this, kIntervalText); }
QComboBox* TEMP_ALARM::startList() const { return platform::control<QComboBox>(this, kStartList); }
QLabel* TEMP_ALARM::appointmentLabel() const { return platform::control<QLabel>(this, kAppointmentText); }
QLabel* TEMP_ALARM::dateLabel() const { return platform::control<QLabel>(this, kAppointmentDate); }
QLabel* TEMP_ALARM::weekLabel() const { return platform::control<QLabel>(this, kAppointmentWeek); }
QLabel* TEMP_ALARM::weekdayLabel() const { return platform::control<QLabel>(this, kAppointmentWeekday); }
QLabel* TEMP_ALARM::timeLabel() const { return platform::control<QLabel>(this, kAppointmentTime); }
QPushButton* TEMP_ALARM::saveButton() const {
  return platform::control<QPushButton>(this, dialogkit::kIdSave);
}

// The first byte of the key alone decides. It selects the way the record is searched, shown and
// written, so all three must ask this method.
bool TEMP_ALARM::isFixed() const {
  return record_.primaryKeyBytes()[0] == static_cast<std::uint8_t>(appointments::kFixedMarker);
}

// Reads into a local copy, so a search that finds nothing leaves the caller's fields in record_
// untouched.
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
    // Without a stored record there is no alarm yet; a word left over in the caller's buffer must
    // not be shown as one.
    record_.setAlarmWord(0);
  }
}

// Starts at 1 because entry 0 is the topic's label, not a clock time. List index n therefore
// stands for slot n + 1.
void TEMP_ALARM::fillStartList() {
  for (std::size_t i = 1; i < state_.slotLabels.size(); ++i) {
    startList()->addItem(QString::fromStdString(state_.slotLabels[i]));
  }
}

void TEMP_ALARM::showNoAlarm() {
  showInterval(intervalLabel(), clockText(DateCalc::minutesToTime(kMinIntervalMinutes)));
  // Index -1 means no selection, the only valid state of an empty list.
  startList()->setCurrentIndex(startList()->count() > 0 ? 0 : -1);
}

void TEMP_ALARM::showAlarm() {
  const AlarmWord word(record_.alarmWord());
  showDays(daysLabel(), word.daysBefore());
  showInterval(intervalLabel(), clockText(DateCalc::minutesToTime(word.intervalMinutes())));
  const QString start = labelOfMinutes(word.startMinute());
  int index = startList()->findText(start);
  if (index < 0) {
    // A time no longer in the division: offered as it is, so confirming
    // does not move the alarm silently.
    startList()->addItem(start);
    // addItem appends, so the new entry is the last one, out of time order.
    index = startList()->count() - 1;
  }
  startList()->setCurrentIndex(index);
}

void TEMP_ALARM::showAppointment() {
  if (isFixed()) {
    // A fixed appointment has no one day: its weekdays stand where a day's
    // date, weekday and week would, never the form's placeholders.
    QStringList days;
    // Bit d of the mask stands for entry d of the name table: a mask of 5 has bits 0 and 2 set and
    // shows the first and third names. If no rule can be read, the weekday field stays empty.
    if (const auto rule = appointments::fixedRuleOf(record_))
      for (int d = 0; d < 7; ++d)
        if (DateCalc::isBitSet(rule->weekdayMask, d))
          days << QString::fromLatin1(calendar::weekdayShortNames[static_cast<std::size_t>(d)].data(), 2);
    dateLabel()->setText(kFixedAppointmentCaption);
    weekdayLabel()->setText(days.join(QStringLiteral(", ")));
    weekLabel()->clear();
    platform::control<QLabel>(this, kAppointmentWeekCaption)->clear();
  } else {
    std::string dateText;
    DateCalc::sortTextToText(dateText, record_.dateText());
    DateCalc date;
    // parse gives both the validity and the index into the weekday names; a negative result must
    // not reach the table.
    const int weekday = date.parse(dateText);
    dateLabel()->setText(QString::fromStdString(dateText));
    if (weekday >= 0) {
      weekdayLabel()->setText(QString::fromUtf8(calendar::weekdayNames[weekday].data(), 10).trimmed());
      weekLabel()->setText(QString::number(DateCalc::weekNumber(dateText)));
    }
  }
  appointmentLabel()->setText(appointments::textOf(record_));
  timeLabel()->setText(QString::fromStdString(record_.timeText()));
}

void TEMP_ALARM::chooseSet() { setRadio()->setChecked(true); }

// Stepping also chooses "set", since displayedWord would otherwise give 0 whatever the labels
// show.
void TEMP_ALARM::stepDays(int direction) {
  chooseSet();
  showDays(daysLabel(), stepDaysBefore(daysLabel()->text().toInt(), direction));
}

// Steps in clock time, not in decimal hours: 0.55 goes up to 1.00.
void TEMP_ALARM::stepInterval(bool up) {
  chooseSet();
  const double interval = valueOf(intervalLabel()->text());
  showInterval(intervalLabel(), clockText(up ? intervalUp(interval) : intervalDown(interval)));
}

// Clears the word in record_ at once, so the caller sees 0 even if the dialog is then cancelled.
// The file keeps its old word until save runs. Choosing "set" again afterwards does not bring the
// word back; only save puts a new one into record_.
void TEMP_ALARM::clearAlarm() {
  clearRadio()->setChecked(true);
  record_.setAlarmWord(0);
  showNoAlarm();
}

std::uint32_t TEMP_ALARM::displayedWord() const {
  if (clearRadio()->isChecked()) return 0;
  return alarmWordFrom(daysLabel()->text().toInt(), valueOf(intervalLabel()->text()),
                       valueOf(startList()->currentText()));
}

// Without an open appointment file nothing is written, but the new word still reaches the caller,
// because accept ends in done.
void TEMP_ALARM::save() {
  record_.setAlarmWord(displayedWord());
  if (state_.hasAppointmentFile()) {
    const dialogkit::WaitCursor wait;
    // writeOrAdd takes the shared buffer as its record, so the dialog's copy has to be in it
    // first.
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

// Saving, cancelling and closing the window all pass through here in QDialog. The copy comes
// before the base call, so whatever reacts to the end of the dialog already finds the final
// record.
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
