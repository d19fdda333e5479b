/*
 * Shows the stored object names in one field per object and writes back those the user changed.
 * One code from kFirstObject to kLastObject serves as control id, as the source of the record key
 * and, less kFirstObject, as index into shown_. showStored fills the fields and shown_ on
 * construction; save compares against shown_ to decide what to write. Both work in the shared
 * probe and work records of the state, so their contents do not survive a call.
 */
#include "appointments/dialogs/object_names_dialog.h"

#include <QLineEdit>
#include <QPushButton>

#include "appstate/app_state.h"
#include "dialogkit/code_message_box.h"
#include "dialogkit/cp1252_guard.h"
#include "dialogkit/modal_run.h"
#include "dialogkit/standard_buttons.h"
#include "dialogkit/wait_cursor.h"
#include "platform/qt/control_id.h"
#include "records/appointments/appointment_record_qt.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "ui_TERMINBOXEN.h"

namespace orbilo::appointments {

NAMEN::NAMEN(shell::AppState& state, QWidget* owner)
    : QDialog(owner), state_(state), ui_(std::make_unique<Ui::TERMINBOXEN>()) {
  ui_->setupUi(this);
  dialogkit::wireStandardButtons(this, state, dialogkit::kIdSave, platform::ButtonPicture::Save,
                                 kObjectNamesHelpContext);
  connect(saveButton(), &QPushButton::clicked, this, &NAMEN::save);
  showStored();
  for (int code = kFirstObject; code <= kLastObject; ++code) {
    new dialogkit::Cp1252Guard(platform::control<QLineEdit>(this, code), kObjectNameLimit, state_);
  }
}

NAMEN::~NAMEN() = default;

QPushButton* NAMEN::saveButton() const { return platform::control<QPushButton>(this, dialogkit::kIdSave); }

void NAMEN::showStored() {
  if (!state_.hasAppointmentFile()) return;
  // Every file of this kind has the index.
  (void)state_.access.select(state_.appointmentStore, kPrimaryIndex);
  for (int code = kFirstObject; code <= kLastObject; ++code) {
    AppointmentRecord& probe = state_.probeRecord;
    probe.setPrimaryKey(objectNameKey(code));
    if (state_.access.recRead(state_.appointmentStore, probe.data()) == 1) {
      auto* field = platform::control<QLineEdit>(this, code);
      field->setText(textOf(probe).left(kObjectNameLimit));
      // Reads back what the field really holds, not the stored name. For a stored name of 15
      // characters this is the first 12 at most, so an untouched field compares equal in save and
      // the 15 stay in the file.
      shown_[static_cast<std::size_t>(code - kFirstObject)] = field->text();
    }
  }
}

void NAMEN::save() {
  if (state_.hasAppointmentFile()) {
    dialogkit::WaitCursor wait;
    for (int code = kFirstObject; code <= kLastObject; ++code) {
      const QString name = platform::control<QLineEdit>(this, code)->text();
      if (name.isEmpty() || name == shown_[static_cast<std::size_t>(code - kFirstObject)]) continue;
      AppointmentRecord& work = state_.workRecord;
      // The work record is shared, so what an earlier use left in it has to go before the key and
      // the name are set.
      work.clear();
      work.setPrimaryKey(objectNameKey(code));
      if (!setTextFrom(work, name)) continue;  // the field's guard lets no such text through
      // The access layer has told the failure; the dialog stays open with
      // the names typed, so none is lost and "Speichern" can try again.
      if (writeOrAdd(state_.access, state_.appointmentStore, work, state_.probeRecord) != 1) return;
      // Noted after each successful write: if the third name fails, a second try skips the first
      // two and starts with the third.
      shown_[static_cast<std::size_t>(code - kFirstObject)] = name;
    }
  }
  // Reached also when no file is open or nothing changed; the dialog then closes without a write.
  accept();
}

void runObjectNamesDialog(shell::AppState& state, QWidget* owner) {
  NAMEN dialog(state, owner);
  dialogkit::runWindowModal(dialog);
}

}  // namespace orbilo::appointments
