/*
 * Sets window modality before exec(), which would otherwise make the dialog application-modal,
 * then returns focus to the parent.
 */
#include "dialogkit/modal_run.h"

#include <QDialog>

#include "platform/qt/focus_return.h"

namespace orbilo::dialogkit {

int runWindowModal(QDialog& dialog) {
  dialog.setWindowModality(Qt::WindowModal);
  const int result = dialog.exec();
  platform::returnFocusTo(dialog.parentWidget());
  return result;
}

}  // namespace orbilo::dialogkit
