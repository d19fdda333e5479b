#include "appointments/dialogs/time_division_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "appointments/dayrows/slot_labels.h"
#include "appstate/app_state.h"
#include "appstate/time_division.h"
#include "calendar/clock_text.h"
#include "calendar/date_calc.h"
#include "dialogkit/code_message_box.h"
#include "dialogkit/cp1252_guard.h"
#include "dialogkit/modal_run.h"
#include "dialogkit/standard_buttons.h"
#include "dialogkit/wait_cursor.h"
#include "platform/codec/qstring_codec.h"
#include "platform/qt/control_id.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "records/appointments/settings_records.h"
#include "records/fixed/fixed_reindex.h"
#include "ui_ZEITRAUM.h"

namespace orbilo::appointments {
namespace {

constexpr int kStepButtons[] = {kLengthDown, kLengthUp, kStartDown, kStartUp, kEndDown, kEndUp};

// At most 7 characters of a text go into the record.
std::string cut(const std::string& text) { return text.substr(0, kTimeDivisionTextMax); }

// The refusal of a division that cannot hold the fixed appointment `rule`.
QString misfitMessage(const AppointmentRecord& rule, const SlotLabels& labels) {
  QString span = QString::fromStdString(rule.timeText());
  if (const auto parts = fixedRuleOf(rule); parts && parts->lastSlot != parts->firstSlot &&
                                            static_cast<std::size_t>(parts->lastSlot) < labels.size())
    span +=
        QStringLiteral(" bis ") + QString::fromStdString(labels[static_cast<std::size_t>(parts->lastSlot)]);
  return kFixedMisfitMessage.arg(codec::fromCp1252(rule.text()), span);
}

}  // namespace

ZEITRAUM::ZEITRAUM(shell::AppState& state, QWidget* owner)
    : QDialog(owner), state_(state), ui_(std::make_unique<Ui::ZEITRAUM>()) {
  ui_->setupUi(this);
  dialogkit::wireStandardButtons(this, state, dialogkit::kIdSave, platform::ButtonPicture::Ok,
                                 kTimeDivisionHelpContext);
  for (int id : kStepButtons) {
    auto* button = platform::control<QPushButton>(this, id);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, id] { step(id); });
  }
  connect(saveButton(), &QPushButton::clicked, this, &ZEITRAUM::save);
  showStored();
}

ZEITRAUM::~ZEITRAUM() = default;

QPushButton* ZEITRAUM::saveButton() const { return platform::control<QPushButton>(this, dialogkit::kIdSave); }
QLabel* ZEITRAUM::startLabel() const { return platform::control<QLabel>(this, kStartText); }
QLabel* ZEITRAUM::endLabel() const { return platform::control<QLabel>(this, kEndText); }
QLabel* ZEITRAUM::lengthLabel() const { return platform::control<QLabel>(this, kLengthText); }

void ZEITRAUM::showStored() {
  TimeDivisionTexts texts = initialTimeDivisionTexts();
  // A record whose values make no day (changed outside the program) is not
  // shown: OK would store it again.
  if (const auto stored = shell::readTimeDivision(state_); stored && slotLabelsFromTexts(*stored))
    texts = *stored;
  texts_ = texts;
  showTexts();
}

// The fields show the clock form of every window ("08.00"); the record keeps
// the texts as they were stored or stepped to, so OK writes what it always
// wrote.
void ZEITRAUM::showTexts() {
  const auto show = [](QLabel* label, const std::string& text) {
    label->setText(QString::fromStdString(calendar::shownClockText(text)));
  };
  show(lengthLabel(), texts_.slotLength);
  show(startLabel(), texts_.dayStart);
  show(endLabel(), texts_.dayEnd);
}

TimeDivisionValues ZEITRAUM::values() const {
  return {clockValueOf(texts_.slotLength), clockValueOf(texts_.dayStart), clockValueOf(texts_.dayEnd)};
}

void ZEITRAUM::step(int buttonId) {
  const TimeDivisionValues before = values();
  TimeDivisionValues after = before;
  if (!applyTimeDivisionStep(buttonId, after)) return;
  // Only the value the button is for is rewritten; the others keep their text.
  const auto take = [](std::string& text, double was, double now) {
    if (now != was) text = calendar::formatClockTime(now);
  };
  take(texts_.slotLength, before.length, after.length);
  take(texts_.dayStart, before.start, after.start);
  take(texts_.dayEnd, before.end, after.end);
  showTexts();
}

void ZEITRAUM::save() {
  QString refusal;
  {
    dialogkit::WaitCursor wait;
    const TimeDivisionTexts texts{cut(texts_.slotLength), cut(texts_.dayStart), cut(texts_.dayEnd)};
    auto labels = slotLabelsFromTexts(texts);
    if (labels && state_.hasAppointmentFile()) {
      // Fixed appointments keep their clock times: a division that has no
      // slot for one of them is refused before anything is written.
      const alarms::FixedReindexPlan moves =
          alarms::planFixedReindex(state_.access, state_.appointmentStore, state_.slotLabels, *labels);
      if (moves.misfit) {
        refusal = misfitMessage(*moves.misfit, state_.slotLabels);
      } else {
        makeTimeDivisionRecord(state_.workRecord, texts);
        // A division the file did not take (the access layer has said so)
        // is not used either: the dialog stays open with it for another try.
        if (writeOrAdd(state_.access, state_.appointmentStore, state_.workRecord, state_.probeRecord) != 1)
          return;
        // A rule the file did not take back has been told of by the access
        // layer; every rule is still stored under one key or the other.
        (void)alarms::applyFixedReindex(state_.access, state_.appointmentStore, moves);
        state_.setSlotLabels(std::move(*labels));
      }
    }
  }
  if (!refusal.isEmpty()) {
    state_.tell(refusal);  // the dialog stays open for another division
    return;
  }
  accept();
}

void runTimeDivisionDialog(shell::AppState& state, QWidget* owner) {
  ZEITRAUM dialog(state, owner);
  dialogkit::runWindowModal(dialog);
}

}  // namespace orbilo::appointments
