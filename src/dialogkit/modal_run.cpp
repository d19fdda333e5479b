/*
 * Sets the modality before the dialog is shown, then blocks in exec() until it closes.
 */
#include "dialogkit/modal_run.h"

#include <QDialog>

namespace orbilo::dialogkit {

int runWindowModal(QDialog& dialog) {
  dialog.setWindowModality(Qt::WindowModal);
  return dialog.exec();
}

}  // namespace orbilo::dialogkit
