/*
 * Collects one appointment entry and hands it to EntrySaver for storage. The constructor fills the
 * fields in a required order: initSpan sets "Von" before showRecordAtFrom looks up the record
 * stored under that label. From then on step moves the span, save writes it, and openAlarm
 * prepares a record for the planner's alarm dialog. The date calculator and the record buffers
 * used for this belong to the application state, so the methods fill them right before use and do
 * not count on earlier contents.
 */
#include "appointments/dialogs/appointment_entry_dialog.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <algorithm>

#include "appointments/dialogs/entry_save.h"
#include "appstate/app_state.h"
#include "appstate/time_division.h"
#include "calendar/date_calc.h"
#include "calendar/date_tables.h"
#include "dialogkit/code_message_box.h"
#include "dialogkit/code_messages.h"
#include "dialogkit/cp1252_guard.h"
#include "dialogkit/modal_run.h"
#include "dialogkit/standard_buttons.h"
#include "dialogkit/wait_cursor.h"
#include "platform/qt/control_id.h"
#include "records/appointments/appointment_record_qt.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "records/appointments/settings_records.h"
#include "ui_TERMINEINGABE.h"

namespace orbilo::appointments {
namespace {

constexpr int kStepIds[] = {kStartDown, kStartUp, kEndDown, kEndUp};
// The order matters: entry i belongs to priority kPriorityNormal + i and to the picture button
// with id kPriorityPictureBase + i.
constexpr const char* kPriorityPictures[] = {"BNORMAL", "BPRIO1", "BPRIO2", "BPRIO3"};
constexpr int kPriorityPictureBase = 140;
constexpr int kNoteField = 300, kObjectText = 806, kDayText = 807, kTextField = 858;

// Guards the button group against values it has no button for, such as a priority byte read from a
// stored record.
bool isPriority(int value) { return value >= kPriorityNormal && value <= kPriorityVeryImportant; }

// An empty label is refused before the search, because planner rows without a label, such as
// birthday rows, must not count as slots.
bool isSlotOrTopic(const SlotLabels& labels, const std::string& label) {
  return !label.empty() && std::find(labels.begin(), labels.end(), label) != labels.end();
}

}  // namespace

TERMINEINGABE::TERMINEINGABE(shell::AppState& state, QWidget* owner)
    : QDialog(owner), state_(state), ui_(std::make_unique<Ui::TERMINEINGABE>()) {
  ui_->setupUi(this);
  dialogkit::wireStandardButtons(this, state, dialogkit::kIdSave, platform::ButtonPicture::Save,
                                 kEntryHelpContext);
  dialogkit::setButtonPicture(this, kAlarmButton, platform::ButtonPicture::Alarm);
  dialogkit::setButtonPicture(this, kStartDown, platform::ButtonPicture::Left);
  dialogkit::setButtonPicture(this, kStartUp, platform::ButtonPicture::Right);
  dialogkit::setButtonPicture(this, kEndDown, platform::ButtonPicture::Left);
  dialogkit::setButtonPicture(this, kEndUp, platform::ButtonPicture::Right);
  priorities_ = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    // The priority value is also the id of its radio button, so checkedId() can be used as the
    // priority without a table. For i = 2, the button with id kPriorityNormal + 2 is paired with
    // picture button 142 and "BPRIO2".
    const int value = kPriorityNormal + i;
    platform::addValueButton(priorities_, platform::control<QRadioButton>(this, value), value);
    auto* picture = platform::control<QToolButton>(this, kPriorityPictureBase + i);
    picture->setIcon(
        QIcon(platform::rowBitmap(QString::fromLatin1(kPriorityPictures[i]), devicePixelRatioF())));
    picture->setIconSize(platform::rowBitmapSize());
    // A click on the picture selects the priority just as its radio button does. The value is
    // captured by copy because the loop variable is gone by the time of the click.
    connect(picture, &QToolButton::clicked, this, [this, value] { checkPriority(value); });
  }
  for (int id : kStepIds) {
    connect(platform::control<QPushButton>(this, id), &QPushButton::clicked, this, [this, id] { step(id); });
  }
  connect(saveButton(), &QPushButton::clicked, this, &TERMINEINGABE::save);
  connect(alarmButton(), &QPushButton::clicked, this, &TERMINEINGABE::openAlarm);
  new dialogkit::Cp1252Guard(textField(), kTextLimit, state_);
  new dialogkit::Cp1252Guard(noteField(), kNoteLimit, state_);

  if (state_.planner) objectLabel()->setText(state_.planner->currentObjectName());
  showDay();
  initSpan();
  readSlotLength();
  // This default has to come before showRecordAtFrom, which replaces it when the stored record or
  // its note carries a valid priority.
  checkPriority(kPriorityNormal);
  showRecordAtFrom();
  textField()->setFocus();
}

TERMINEINGABE::~TERMINEINGABE() = default;

QPushButton* TERMINEINGABE::saveButton() const {
  return platform::control<QPushButton>(this, dialogkit::kIdSave);
}
QPlainTextEdit* TERMINEINGABE::noteField() const {
  return platform::control<QPlainTextEdit>(this, kNoteField);
}
QPushButton* TERMINEINGABE::alarmButton() const { return platform::control<QPushButton>(this, kAlarmButton); }
QLabel* TERMINEINGABE::objectLabel() const { return platform::control<QLabel>(this, kObjectText); }
QLabel* TERMINEINGABE::dayLabel() const { return platform::control<QLabel>(this, kDayText); }
QLineEdit* TERMINEINGABE::textField() const { return platform::control<QLineEdit>(this, kTextField); }
QLineEdit* TERMINEINGABE::fromField() const { return platform::control<QLineEdit>(this, kFromField); }
QLineEdit* TERMINEINGABE::toField() const { return platform::control<QLineEdit>(this, kToField); }

int TERMINEINGABE::priority() const {
  // checkedId() is -1 while no button is checked, and the range test turns that into the normal
  // priority.
  const int id = priorities_->checkedId();
  return isPriority(id) ? id : kPriorityNormal;
}

// Callers pass only priorities the group holds (isPriority).
void TERMINEINGABE::checkPriority(int value) { (void)platform::checkValue(priorities_, value); }

void TERMINEINGABE::initSpan() {
  const auto& labels = state_.slotLabels;
  // Index 0 is passed over, as it is the topic's place and not a slot. With only one label both
  // fields start empty, and with exactly two "Bis" equals "Von".
  QString from = labels.size() > 1 ? QString::fromStdString(labels[1]) : QString();
  QString to = labels.size() > 2 ? QString::fromStdString(labels[2]) : from;
  const std::vector<int> selected = state_.planner ? state_.planner->selectedRows() : std::vector<int>{};
  const auto labelOf = [this](int row) {
    // The range check comes before the access because a row computed from the selection count need
    // not be a filled planner row.
    return row >= 0 && row < state_.plannerRowCount ? QString::fromStdString(state_.plannerRows[row].rowLabel)
                                                    : QString();
  };
  if (!selected.empty()) {
    const QString first = labelOf(selected.front());
    // The end is counted from the first row, not taken from the last selected one: rows 3, 5 and 6
    // give 3 + 3 - 1 = 5.
    QString last = labelOf(selected.front() + static_cast<int>(selected.size()) - 1);
    // Birthday rows have no label: "Bis" then falls back to the last
    // selected row that has one, and "Von" to the first slot.
    for (auto it = selected.rbegin(); last.isEmpty() && it != selected.rend(); ++it) last = labelOf(*it);
    if (!first.isEmpty()) from = first;
    // A selection without any labelled row gives a span of one slot, not the two-slot default from
    // above.
    to = last.isEmpty() ? from : last;
  }
  fromField()->setText(from);
  toField()->setText(to);
}

void TERMINEINGABE::readSlotLength() {
  const auto texts = shell::readTimeDivision(state_);
  // Kept as text and converted with clockValueOf at each use, so step and save work with the same
  // length. A file without a readable division gets the fallback.
  slotLengthText_ = texts ? texts->slotLength : kMissingSlotLength;
}

bool TERMINEINGABE::plannerDate(std::string& sortDay, int& weekday) {
  const QString text = state_.planner ? state_.planner->dateText().trimmed() : QString();
  // parseNormalised returns the weekday index, or a negative number for text that is no date. An
  // empty field, or no planner at all, is treated as the same failure.
  const int parsed = text.isEmpty() ? -1 : state_.sharedDate.parseNormalised(text.toStdString());
  if (parsed < 0) {
    dialogkit::showCodeMessage(state_, dialogkit::kCodeInvalidDate);
    return false;
  }
  weekday = parsed;
  // Copied into a string because the view points into sharedDate, which the next parse changes.
  // Both results are set only on success, so callers must not use them after false.
  sortDay = std::string(state_.sharedDate.sortTextView());
  return true;
}

void TERMINEINGABE::showDay() {
  // A private calculator: the shared one is the save's, and a date beyond
  // the month's end shows as the day it is stored under.
  calendar::DateCalc day;
  const QString typed = state_.planner ? state_.planner->dateText().trimmed() : QString();
  const int weekday = typed.isEmpty() ? -1 : day.parseNormalised(typed.toStdString());
  // Without a valid date the label simply keeps its text; the message is left to plannerDate, when
  // the user saves or opens the alarm.
  if (weekday < 0) return;
  const std::string_view name = calendar::weekdayNames[static_cast<std::size_t>(weekday)];
  dayLabel()->setText(QStringLiteral("%1, %2").arg(
      QString::fromLatin1(name.data(), static_cast<int>(name.size())).trimmed(),
      QString::fromLatin1(day.textView().data(), static_cast<int>(day.textView().size()))));
}

// The fields show what "Von" holds now, the slot a save starts with, not the
// row the planner last had its focus on.
void TERMINEINGABE::showRecordAtFrom() {
  const QString date = state_.planner ? state_.planner->dateText().trimmed() : QString();
  if (!state_.planner || date.isEmpty() || !state_.hasAppointmentFile()) return;
  const int weekday = state_.sharedDate.parseNormalised(date.toStdString());
  if (weekday < 0) return;
  const std::string label = fromField()->text().toStdString();
  if (!isSlotOrTopic(state_.slotLabels, label)) return;
  AppointmentRecord& work = state_.workRecord;
  work.clear();
  work.setTimeText(label);
  work.setDateText(state_.sharedDate.sortTextView());
  // The record doubles as search key and as target: recRead looks up the key built here and
  // replaces the contents of work with the stored record. The 0 is therefore not the priority
  // shown; that one comes from the record read.
  buildAppointmentKey(work, state_.planner->currentObject(), weekday, slotIndexOf(state_.slotLabels, label),
                      0);
  const int handle = state_.appointmentStore;
  (void)state_.access.select(handle, kPrimaryIndex);  // every file of this kind has the index
  // A free slot ends here, with text and note still empty and the normal priority checked.
  if (state_.access.recRead(handle, work.data()) != 1) return;
  textField()->setText(textOf(work));
  if (isPriority(work.priorityByte())) checkPriority(work.priorityByte());
  AppointmentRecord& probe = state_.probeRecord;
  // A note's key is that of its appointment with one suffix character added, so it can be derived
  // from the record just read.
  std::string noteKey = work.primaryKey();
  noteKey.push_back(kNoteSuffix);
  probe.setPrimaryKey(noteKey);
  if (state_.access.recRead(handle, probe.data()) == 1) {
    noteField()->setPlainText(textOf(probe));
    // saveNote adds kNotePriorityOffset to the priority of a slot's note, so it is taken off again
    // here. A valid result overrides the appointment's priority; any other value leaves that one
    // checked.
    const int notePriority = probe.priorityByte() - kNotePriorityOffset;
    if (isPriority(notePriority)) checkPriority(notePriority);
  }
}

void TERMINEINGABE::step(int buttonId) {
  EntrySpan span{fromField()->text().toStdString(), toField()->text().toStdString(),
                 clockValueOf(slotLengthText_)};
  // The step works on a copy of the span, so a step that is not possible leaves both fields
  // untouched.
  if (!applyEntryStep(buttonId, span, state_.slotLabels)) return;
  fromField()->setText(QString::fromStdString(span.from));
  toField()->setText(QString::fromStdString(span.to));
}

void TERMINEINGABE::save() {
  EntryInput input;
  if (!plannerDate(input.sortDay, input.weekday)) return;
  input.objectCode = state_.planner ? state_.planner->currentObject() : 0;
  input.priority = priority();
  input.from = fromField()->text().left(kSlotLabelChars);
  input.to = toField()->text();
  input.text = textField()->text();
  input.note = noteField()->toPlainText();
  input.slotLength = clockValueOf(slotLengthText_);
  EntrySaver saver(state_);
  {
    dialogkit::WaitCursor wait;
    fromField()->setText(saver.save(input));
  }
  // Refilled after a failure too, because earlier slots of the span may already have been stored.
  if (state_.planner) state_.planner->refillRows();
  // After a failed store (told by the access layer) the dialog stays open
  // with what was typed, so nothing is lost and "Speichern" can try again.
  if (saver.failed()) return;
  accept();
}

void TERMINEINGABE::openAlarm() {
  std::string sortDay;
  int weekday = 0;
  if (!plannerDate(sortDay, weekday)) return;
  const int row = state_.planner ? state_.planner->focusedRow() : -1;
  // Without a planner the row is -1, so this return also protects the uses of state_.planner
  // further down.
  if (row < 0 || row >= state_.plannerRowCount || textField()->text().isEmpty()) return;
  const std::string label = state_.plannerRows[row].rowLabel;
  // A birthday row (no label) or a row of a division no longer loaded
  // names no record of this file: an alarm there could never be seen.
  if (!isSlotOrTopic(state_.slotLabels, label)) return;
  EntryInput input;
  input.sortDay = sortDay;
  input.weekday = weekday;
  input.objectCode = state_.planner->currentObject();
  // slotRecord only builds the record and stores nothing. It takes the label of the focused row,
  // not the one in "Von", and is placed in workRecord, from which the alarm word is read back
  // after the alarm dialog.
  state_.workRecord = EntrySaver(state_).slotRecord(input, label, slotIndexOf(state_.slotLabels, label),
                                                    priority(), textField()->text(), false);
  state_.planner->openAlarmDialog(this);
  // A zero alarm word means that no alarm was set, so the entry dialog stays open with its input.
  if (state_.workRecord.alarmWord() == 0) return;
  state_.planner->refillRows();
  accept();
}

void runAppointmentEntryDialog(shell::AppState& state, QWidget* owner) {
  TERMINEINGABE dialog(state, owner);
  dialogkit::runWindowModal(dialog);
}

}  // namespace orbilo::appointments
