/*
 * Edits recurring appointments: the form becomes a FixedRule, then an AppointmentRecord in rule_,
 * which is stored, tested for free slots or handed to the alarm dialog. save, check and editAlarm
 * share buildRule for that step, and it shows its own message when the form is incomplete; showRow
 * goes the other way, from a stored record back to the form. listFor refills rows_ and the visible
 * list together, so a list row number is also an index into rows_. Those rows are a snapshot,
 * which is why showing or deleting one looks its record up again first.
 */
#include "alarms/fixeddialog/fixed_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "alarms/settings/alarm_dialog.h"
#include "appstate/app_state.h"
#include "appstate/durable_delete.h"
#include "calendar/date_calc.h"
#include "calendar/date_tables.h"
#include "dialogkit/code_message_box.h"
#include "dialogkit/code_messages.h"
#include "dialogkit/cp1252_guard.h"
#include "dialogkit/date_field.h"
#include "dialogkit/list_activation.h"
#include "dialogkit/modal_run.h"
#include "dialogkit/standard_buttons.h"
#include "dialogkit/wait_cursor.h"
#include "platform/codec/qstring_codec.h"
#include "platform/qt/control_id.h"
#include "platform/qt/icons.h"
#include "records/appointments/appointment_record_qt.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "ui_FESTE_TERMINE.h"

namespace orbilo::alarms {

namespace {

using appointments::AppointmentRecord;
using appointments::FixedRule;
using appointments::kFixedTextLimit;
using calendar::DateCalc;

constexpr int kWeekdayCount = 7;
constexpr int kPeriodBase = kFixedEveryWeek - 1;  // 611 is a period of 1 week
// Two labels each: 870 and 872 belong to the first day, 871 and 873 to the last day. showDay and
// clearForm add the offset 0 or 1.
constexpr int kWeekdayNameFirst = 870;
constexpr int kWeekNumberFirst = 872;

// The sort text of a date as typed (normalised as parse normalises it), or
// "" when it is no date.
std::string sortTextOf(const QString& text) {
  DateCalc date;
  // The first parse accepts the text as typed, the second reads back the normalised form, so a
  // text that is a date only before it is normalised also gives "".
  if (date.parse(text.trimmed().toStdString()) < 0) return {};
  DateCalc real;
  if (real.parse(date.textView()) < 0) return {};
  return std::string(real.sortTextView());
}

}  // namespace

// The order matters: the button groups and date watchers must exist before clearForm uses them,
// and nameObjects must have enabled the buttons before clearForm looks for the first object that
// can be chosen. clearForm comes last and also fills the rule list.
FESTETERMINE::FESTETERMINE(shell::AppState& state, QWidget* owner)
    : QDialog(owner), state_(state), ui_(std::make_unique<Ui::FESTE_TERMINE>()) {
  ui_->setupUi(this);
  dialogkit::wireStandardButtons(this, state_, dialogkit::kIdSave, platform::ButtonPicture::Save,
                                 kFixedHelpContext);
  dialogkit::setButtonPicture(this, kFixedCheck, platform::ButtonPicture::Search);
  dialogkit::setButtonPicture(this, kFixedAlarm, platform::ButtonPicture::Alarm);
  dialogkit::setButtonPicture(this, kFixedNew, platform::ButtonPicture::New);
  dialogkit::setButtonPicture(this, kFixedDelete, platform::ButtonPicture::Delete);
  periods_ = new QButtonGroup(this);
  // The control ids double as the group's values, so checkedId gives 611 to 614 and buildRule can
  // derive the weeks by subtraction.
  for (int id = kFixedEveryWeek; id < kFixedEveryWeek + 4; ++id)
    platform::addValueButton(periods_, platform::control<QRadioButton>(this, id), id);
  objects_ = new QButtonGroup(this);
  for (int id = appointments::kFirstObject; id <= appointments::kAllObjects; ++id)
    platform::addValueButton(objects_, platform::control<QRadioButton>(this, id), id);
  new dialogkit::Cp1252Guard(textField(), static_cast<int>(kFixedTextLimit), state_);
  slotList()->setSelectionMode(QAbstractItemView::ContiguousSelection);
  firstDay_ = watchDate(kFixedFirstDay);
  lastDay_ = watchDate(kFixedLastDay);

  connect(saveButton(), &QPushButton::clicked, this, &FESTETERMINE::save);
  connect(checkButton(), &QPushButton::clicked, this, &FESTETERMINE::check);
  connect(alarmButton(), &QPushButton::clicked, this, &FESTETERMINE::editAlarm);
  connect(newButton(), &QPushButton::clicked, this, &FESTETERMINE::clearForm);
  connect(deleteButton(), &QPushButton::clicked, this, &FESTETERMINE::deleteSelected);
  connect(objects_, &QButtonGroup::idClicked, this, &FESTETERMINE::chooseObject);
  // The item is turned into its row number, which showRow uses as an index into rows_; sorting the
  // list widget by itself would break that match.
  dialogkit::onItemUsed(ruleList(), [this](QListWidgetItem* item) { showRow(ruleList()->row(item)); });

  nameObjects();
  fillSlots();
  clearForm();
}

FESTETERMINE::~FESTETERMINE() = default;

QLineEdit* FESTETERMINE::textField() const { return platform::control<QLineEdit>(this, kFixedText); }
QListWidget* FESTETERMINE::ruleList() const { return platform::control<QListWidget>(this, kFixedRules); }
QLineEdit* FESTETERMINE::firstDayField() const { return platform::control<QLineEdit>(this, kFixedFirstDay); }
QLineEdit* FESTETERMINE::lastDayField() const { return platform::control<QLineEdit>(this, kFixedLastDay); }
QListWidget* FESTETERMINE::slotList() const { return platform::control<QListWidget>(this, kFixedSlots); }
QPushButton* FESTETERMINE::saveButton() const {
  return platform::control<QPushButton>(this, dialogkit::kIdSave);
}
QPushButton* FESTETERMINE::checkButton() const { return platform::control<QPushButton>(this, kFixedCheck); }
QPushButton* FESTETERMINE::alarmButton() const { return platform::control<QPushButton>(this, kFixedAlarm); }
QPushButton* FESTETERMINE::newButton() const { return platform::control<QPushButton>(this, kFixedNew); }
QPushButton* FESTETERMINE::deleteButton() const { return platform::control<QPushButton>(this, kFixedDelete); }

// Labels each object button with the name stored in the open file. Without an appointment file no
// name is found, so these buttons are disabled; the button for all objects lies outside the loop
// and is not touched.
void FESTETERMINE::nameObjects() {
  for (int code = appointments::kFirstObject; code <= appointments::kLastObject; ++code) {
    AppointmentRecord name;
    // Only the key is filled in before the read; recRead finds the record by it and puts the
    // content into the same buffer.
    name.setPrimaryKey(appointments::objectNameKey(code));
    bool named = false;
    if (state_.hasAppointmentFile()) {
      (void)state_.access.select(state_.appointmentStore, appointments::kPrimaryIndex);  // every file has it
      named = state_.access.recRead(state_.appointmentStore, name.data()) == 1;
    }
    QAbstractButton* button = objects_->button(code);
    // An "&" in a name is shown, not taken as the button's mnemonic.
    if (named) button->setText(appointments::textOf(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // An object exists when its name does; a rule for a missing one would
    // be shown nowhere.
    button->setEnabled(named);
  }
}

void FESTETERMINE::fillSlots() {
  for (const std::string& label : state_.slotLabels) slotList()->addItem(QString::fromStdString(label));
}

// A button group without a checked button reports -1, which is taken as the first object.
int FESTETERMINE::chosenObject() const {
  const int id = objects_->checkedId();
  return id < 0 ? appointments::kFirstObject : id;
}

void FESTETERMINE::chooseObject(int objectCode) {
  (void)platform::checkValue(objects_, objectCode);  // a code without a button leaves the choice as it was
  listFor(objectCode);
}

// Rereads the rules of one object. listedObject_ records whose rules are shown, which can differ
// from the checked button after showRow has checked another one without relisting.
void FESTETERMINE::listFor(int objectCode) {
  const dialogkit::WaitCursor wait;
  listedObject_ = objectCode;
  rows_ = listFixedAppointments(state_.access, state_.appointmentStore, objectCode);
  ruleList()->clear();
  for (const FixedRow& row : rows_) {
    // The picture tells the object's own rules from the other kind of row; an alarm adds a mark to
    // whichever picture was chosen.
    const char* picture = row.kind == FixedRow::kOwnKind ? "BFEST" : "BHGRUPPEF";
    const QPixmap bitmap = state_.rowBitmaps.value(QString::fromLatin1(picture));
    const bool alarmed = row.rule.alarmWord() != 0;
    auto* item = new QListWidgetItem(alarmed ? platform::withAlarmMark(bitmap) : bitmap,
                                     codec::fromCp1252(row.text), ruleList());
    item->setData(Qt::UserRole, row.kind);
    item->setData(kAlarmedRole, alarmed);
    if (alarmed) item->setToolTip(QStringLiteral("Mit Alarm"));
  }
}

// Puts the form back to its starting state and relists. It empties rule_ and, through
// chooseObject, replaces listedObject_ and rows_, so a caller that needs any of these afterwards
// must copy it first.
void FESTETERMINE::clearForm() {
  for (int i = 0; i < kWeekdayCount; ++i)
    platform::control<QCheckBox>(this, kFixedMonday + i)->setChecked(false);
  (void)platform::checkValue(periods_, kFixedEveryWeek);  // the form has this button
  int object = appointments::kAllObjects;
  // Counting down makes the lowest enabled object the last one assigned. With objects 2 and 4
  // enabled, object becomes 4, then 2; with none enabled it stays kAllObjects.
  for (int code = appointments::kLastObject; code >= appointments::kFirstObject; --code)
    if (objects_->button(code)->isEnabled()) object = code;
  slotList()->clearSelection();
  for (QLineEdit* field : {textField(), firstDayField(), lastDayField()}) field->clear();
  for (int offset = 0; offset < 2; ++offset) {
    platform::control<QLabel>(this, kWeekdayNameFirst + offset)->clear();
    platform::control<QLabel>(this, kWeekNumberFirst + offset)->clear();
  }
  // The fields were emptied by code, so the watchers are handed the same empty text to keep both
  // in step; showRow does this with the dates it loads.
  firstDay_->setChecked(QString());
  lastDay_->setChecked(QString());
  rule_.clear();
  // The list shows the rules of the object the form now names.
  chooseObject(object);
}

// Gets the selected block as its first and last row. Both outputs may already be written when it
// returns false, so they count only after true.
bool FESTETERMINE::takeSlots(int& first, int& last) {
  std::vector<int> rows;
  for (const QModelIndex& index : slotList()->selectionModel()->selectedIndexes())
    rows.push_back(index.row());
  if (rows.empty()) {
    dialogkit::showCodeMessage(state_, dialogkit::kCodeNoSlots);
    return false;
  }
  // The selection model gives its indexes in no promised order, and front and back are the ends of
  // the block only once sorted.
  std::sort(rows.begin(), rows.end());
  first = rows.front();
  last = rows.back();
  // Distinct rows without a gap span exactly as many places as there are rows. Rows 3, 4, 5 give 5
  // - 3 + 1 = 3 and pass; rows 3, 4, 6 give 4 against 3 rows and are refused.
  if (last - first + 1 != static_cast<int>(rows.size())) {
    state_.tell(kGappedSlotsMessage);
    return false;
  }
  // Testing the last slot is enough, since the first is never higher.
  if (last > kHighestFixedSlot) {
    state_.tell(kSlotBeyondRangeMessage);
    return false;
  }
  return true;
}

// The checks run in the order slots, weekday, dates, text, and the first that fails shows the only
// message. rule_ is assigned at the very end, so a refused form leaves the previous rule_
// untouched.
bool FESTETERMINE::buildRule() {
  FixedRule rule;
  if (!takeSlots(rule.firstSlot, rule.lastSlot)) return false;
  // Bit 0 is Monday and bit 6 Sunday: Monday and Wednesday give 1 + 4 = 5. showRow reads the bits
  // back with the same numbering.
  for (int i = 0; i < kWeekdayCount; ++i)
    if (platform::control<QCheckBox>(this, kFixedMonday + i)->isChecked()) rule.weekdayMask |= 1u << i;
  if (rule.weekdayMask == 0) {
    dialogkit::showCodeMessage(state_, dialogkit::kCodeNoWeekday);
    return false;
  }
  rule.objectCode = chosenObject();
  // Button 612 gives 612 - 610 = 2 weeks. With no button checked the id is -1 and the difference
  // negative, which max raises to 1.
  rule.periodWeeks = std::max(1, periods_->checkedId() - kPeriodBase);
  rule.firstDay = sortTextOf(firstDayField()->text());
  rule.lastDay = sortTextOf(lastDayField()->text());
  // The empty tests must stand first, because std::stol throws on an empty text. Sort texts have
  // the form yyyymmdd, so comparing them as numbers compares the days; 20250310 to 20250310 is
  // refused, as the last day must be later.
  if (rule.firstDay.empty() || rule.lastDay.empty() || std::stol(rule.lastDay) <= std::stol(rule.firstDay)) {
    dialogkit::showCodeMessage(state_, dialogkit::kCodeInvalidDate);
    return false;
  }
  const QString text = textField()->text();
  AppointmentRecord built;
  // The text is cut to the limit before it is converted; an empty text and one setTextFrom does
  // not take get the same message.
  if (text.isEmpty() || !appointments::setTextFrom(built, text.left(static_cast<int>(kFixedTextLimit)))) {
    dialogkit::showCodeMessage(state_, dialogkit::kCodeNoTitle);
    return false;
  }
  appointments::buildFixedKey(built, rule);
  // The slot number indexes slotLabels directly, which relies on fillSlots having added the labels
  // in that order, one list row for each.
  built.setTimeText(state_.slotLabels[static_cast<std::size_t>(rule.firstSlot)]);
  rule_ = built;
  return true;
}

// A rule that is already stored is not written again, and the form stays as it is, just as after a
// failed save. Only a successful save clears the form.
void FESTETERMINE::save() {
  if (!state_.hasAppointmentFile() || !buildRule()) return;
  const dialogkit::WaitCursor wait;
  AppointmentRecord stored;
  if (findFixedRecord(state_.access, state_.appointmentStore, rule_, stored)) return;  // stored already
  if (state_.access.recSave(state_.appointmentStore, rule_.data()) != 1) return;       // form kept
  // Copied before clearForm empties rule_, so the list can return to the object the new rule
  // belongs to.
  const int object = rule_.objectCode();
  clearForm();
  chooseObject(object);
}

// Tests the rule without storing it. A rule for all objects is tried on each object from first to
// last, and the loop ends at the first one that is not free.
void FESTETERMINE::check() {
  if (!state_.hasAppointmentFile() || !buildRule()) return;
  const int object = rule_.objectCode();
  bool free = true;
  {
    const dialogkit::WaitCursor wait;
    const int first = object == appointments::kAllObjects ? appointments::kFirstObject : object;
    const int last = object == appointments::kAllObjects ? appointments::kLastObject : object;
    for (int o = first; o <= last && free; ++o)
      free = fixedSlotsFree(state_.access, state_.appointmentStore, rule_, o) == 1;
  }
  // Shown outside the block above, so the wait cursor is gone before the message box waits for the
  // user.
  dialogkit::showCodeMessage(state_, free ? dialogkit::kCodeFixedOk : dialogkit::kCodeOverlap);
}

void FESTETERMINE::editAlarm() {
  if (!state_.hasAppointmentFile() || !buildRule()) return;
  AppointmentRecord stored;
  // Remembered before the dialog runs: only a rule that was absent before and is present
  // afterwards was newly stored and calls for a cleared form and a fresh list.
  const bool existed = findFixedRecord(state_.access, state_.appointmentStore, rule_, stored);
  // The alarm dialog is given no record as an argument; the rule reaches it through the shared
  // workRecord, which must therefore be set before the call.
  state_.workRecord = rule_;
  (void)runAlarmDialog(state_, this);  // always 1: what it stored is looked up below
  // Decided by what the file now holds: the dialog may have stored the rule
  // (also with no alarm), or failed to.
  const bool exists = findFixedRecord(state_.access, state_.appointmentStore, rule_, stored);
  if (existed || !exists) return;
  const int object = rule_.objectCode();
  clearForm();
  chooseObject(object);
}

void FESTETERMINE::deleteSelected() {
  const int row = ruleList()->currentRow();
  // A list can keep a current row after its selection has been removed, so the selection is tested
  // as well; otherwise a row not marked on screen could be deleted.
  if (row < 0 || row >= static_cast<int>(rows_.size()) || ruleList()->selectedItems().isEmpty()) return;
  const int handle = state_.appointmentStore;
  AppointmentRecord stored;
  if (!findFixedRecord(state_.access, handle, rows_[static_cast<std::size_t>(row)].rule, stored)) {
    dialogkit::showCodeMessage(state_, dialogkit::kCodeNoRecord);
    return;
  }
  {
    const dialogkit::WaitCursor wait;
    // recDelete is told the file but no record, so it depends on the lookup just above; no other
    // access to this file may come between them.
    if (state_.access.recDelete(handle) != 1) return;
    shell::makeDeletionDurable(state_, handle);
  }
  // listedObject_ is the object whose list the row came from. clearForm overwrites it when it
  // relists, hence the copy.
  const int object = listedObject_;
  clearForm();
  chooseObject(object);
}

// Loads a listed rule into the form. Everything is read from the stored record, and until that has
// been found and decoded the form and rule_ are left alone.
void FESTETERMINE::showRow(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  AppointmentRecord stored;
  if (!findFixedRecord(state_.access, state_.appointmentStore, rows_[static_cast<std::size_t>(row)].rule,
                       stored)) {
    dialogkit::showCodeMessage(state_, dialogkit::kCodeNoRecord);
    return;
  }
  const auto rule = appointments::fixedRuleOf(stored);
  if (!rule) return;
  rule_ = stored;
  textField()->setText(appointments::textOf(stored));
  // The period is clamped to a button; an object code without one (a damaged
  // record) leaves the choice as it was.
  (void)platform::checkValue(periods_, kPeriodBase + std::clamp(rule->periodWeeks, 1, 4));
  (void)platform::checkValue(objects_, rule->objectCode);
  std::string text;
  DateCalc::sortTextToText(text, rule->firstDay);
  firstDayField()->setText(QString::fromStdString(text));
  DateCalc::sortTextToText(text, rule->lastDay);
  lastDayField()->setText(QString::fromStdString(text));
  // The weekday and week labels are worked out from the field texts, so both dates must be set
  // before these calls.
  showDay(firstDayField());
  showDay(lastDayField());
  firstDay_->setChecked(firstDayField()->text());
  lastDay_->setChecked(lastDayField()->text());
  for (int i = 0; i < kWeekdayCount; ++i)
    platform::control<QCheckBox>(this, kFixedMonday + i)
        ->setChecked(DateCalc::isBitSet(rule->weekdayMask, i) != 0);
  // Only slots the time division still has (it may have changed since).
  QListWidget* slotRows = slotList();
  slotRows->clearSelection();
  // A rule for slots 10 to 14 in a list of 12 rows selects 10 and 11 only; the loop bound also
  // keeps item() from returning null.
  const int count = slotRows->count();
  for (int slot = rule->firstSlot; slot <= rule->lastSlot && slot < count; ++slot)
    slotRows->item(slot)->setSelected(true);
  if (rule->firstSlot < count)
    slotRows->scrollToItem(slotRows->item(rule->firstSlot), QAbstractItemView::PositionAtTop);
}

// Any field other than the first day's is treated as the last day's. A text that is no date clears
// both labels, so they cannot keep showing the values of an earlier day.
void FESTETERMINE::showDay(QLineEdit* field) {
  const int offset = field == firstDayField() ? 0 : 1;
  auto* name = platform::control<QLabel>(this, kWeekdayNameFirst + offset);
  auto* week = platform::control<QLabel>(this, kWeekNumberFirst + offset);
  DateCalc date;
  const std::string text = field->text().trimmed().toStdString();
  const int weekday = date.parse(text);
  if (weekday < 0) {
    name->clear();
    week->clear();
    return;
  }
  // The table entry is read as exactly 10 characters, without relying on a terminator.
  name->setText(QString::fromLatin1(calendar::weekdayNames[static_cast<std::size_t>(weekday)].data(), 10));
  week->setText(QString::number(DateCalc::weekNumber(text)));
}

dialogkit::DateField* FESTETERMINE::watchDate(int fieldId) {
  // A refused day stays to be mended; "Datum bis" also takes the focus back.
  auto* edit = platform::control<QLineEdit>(this, fieldId);
  auto* field = new dialogkit::DateField(edit, state_, dialogkit::DateField::Reading::Trimmed,
                                         dialogkit::DateField::OnRefusal::Keep);
  field->accepted = [this, edit](const DateCalc&) { showDay(edit); };
  field->refused = [this, edit, fieldId] {
    showDay(edit);
    if (fieldId == kFixedLastDay) edit->setFocus();
  };
  return field;
}

// The dialog lives on the stack and is gone when the call returns, so it must not be referred to
// afterwards.
int runFixedAppointmentsDialog(shell::AppState& state, QWidget* owner) {
  FESTETERMINE dialog(state, owner);
  (void)dialogkit::runWindowModal(dialog);  // each button stores at once: the result carries nothing
  return 1;
}

}  // namespace orbilo::alarms
