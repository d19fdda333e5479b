#pragma once
// Runs a dialog modal to its owner's window only. The nested loop keeps the
// 5-second timer ticking, and a window the timer opens meanwhile (the alarm
// list, which has no owner) stays usable: application modality would block it.
// When the dialog closes, its owner's window gets the keyboard back.

class QDialog;

namespace orbilo::dialogkit {

// Window-modal exec(): the dialog's result (QDialog::Accepted or Rejected,
// or the value given to done()).
int runWindowModal(QDialog& dialog);

}  // namespace orbilo::dialogkit
