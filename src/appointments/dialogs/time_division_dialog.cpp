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
#include "platform/qt/control_id.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/settings_records.h"
#include "ui_ZEITRAUM.h"

namespace orbilo::appointments {
namespace {

constexpr int kStepButtons[] = {kLengthDown, kLengthUp, kStartDown, kStartUp, kEndDown, kEndUp};

// What a field shows is what is stored: at most 7 characters.
std::string fieldText(const QLabel* label) {
  return label->text().left(static_cast<int>(kTimeDivisionTextMax)).toStdString();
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
  lengthLabel()->setText(QString::fromStdString(texts.slotLength));
  startLabel()->setText(QString::fromStdString(texts.dayStart));
  endLabel()->setText(QString::fromStdString(texts.dayEnd));
}

TimeDivisionValues ZEITRAUM::values() const {
  return {clockValueOf(fieldText(lengthLabel())), clockValueOf(fieldText(startLabel())),
          clockValueOf(fieldText(endLabel()))};
}

void ZEITRAUM::step(int buttonId) {
  const TimeDivisionValues before = values();
  TimeDivisionValues after = before;
  if (!applyTimeDivisionStep(buttonId, after)) return;
  // Only the value the button is for is rewritten; the others keep their text.
  const auto show = [](QLabel* label, double was, double now) {
    if (now != was) label->setText(QString::fromStdString(calendar::formatClockTime(now)));
  };
  show(lengthLabel(), before.length, after.length);
  show(startLabel(), before.start, after.start);
  show(endLabel(), before.end, after.end);
}

void ZEITRAUM::save() {
  {
    dialogkit::WaitCursor wait;
    const TimeDivisionTexts texts{fieldText(lengthLabel()), fieldText(startLabel()), fieldText(endLabel())};
    auto labels = slotLabelsFromTexts(texts);
    if (labels && state_.hasAppointmentFile()) {
      makeTimeDivisionRecord(state_.workRecord, texts);
      // A division the file did not take (the access layer has said so) is
      // not used either: the dialog stays open with it for another try.
      if (writeOrAdd(state_.access, state_.appointmentStore, state_.workRecord, state_.probeRecord) != 1)
        return;
      state_.setSlotLabels(std::move(*labels));
    }
  }
  accept();
}

void runTimeDivisionDialog(shell::AppState& state, QWidget* owner) {
  ZEITRAUM dialog(state, owner);
  dialogkit::runWindowModal(dialog);
}

}  // namespace orbilo::appointments
