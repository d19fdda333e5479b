/*
 * Gives the buttons shared by dialogs their pictures and click actions, finding each by its
 * numeric id and skipping those a form lacks.
 */
#include "dialogkit/standard_buttons.h"

#include <QDialog>
#include <QPushButton>

#include "appstate/app_state.h"
#include "platform/qt/control_id.h"

namespace orbilo::dialogkit {

void setButtonPicture(QWidget* dialog, int id, platform::ButtonPicture picture) {
  if (auto* button = platform::control<QPushButton>(dialog, id))
    button->setIcon(platform::buttonIcon(picture));
}

// The buttons must exist before this call. Call it once per dialog: a second call would connect
// the clicks again and request help twice.
void wireStandardButtons(QDialog* dialog, shell::AppState& state, int confirmId,
                         platform::ButtonPicture confirmPicture, int helpContext) {
  setButtonPicture(dialog, confirmId, confirmPicture);
  setButtonPicture(dialog, kIdBack, platform::ButtonPicture::Back);
  setButtonPicture(dialog, kIdHelp, platform::ButtonPicture::Help);
  if (auto* back = platform::control<QPushButton>(dialog, kIdBack)) {
    QObject::connect(back, &QPushButton::clicked, dialog, &QDialog::reject);
  }
  if (auto* help = platform::control<QPushButton>(dialog, kIdHelp)) {
    // The lambda holds `state` by reference, so it must outlive the dialog.
    QObject::connect(help, &QPushButton::clicked, dialog,
                     [dialog, &state, helpContext] { state.platform.showHelp(dialog, helpContext); });
  }
}

}  // namespace orbilo::dialogkit
