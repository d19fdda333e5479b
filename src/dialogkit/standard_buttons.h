#pragma once
// The buttons every dialog shares: their frozen ids, their pictures, and the
// wiring of "Zurück" (reject) and "Hilfe" (the dialog's help page). A dialog
// wires its confirming button's action itself; only its picture is set here.

#include "platform/qt/icons.h"

class QDialog;
class QWidget;

namespace orbilo::shell {
class AppState;
}

namespace orbilo::dialogkit {

// Standard button ids (frozen: the forms and the tests use them).
inline constexpr int kIdOk = 1;
inline constexpr int kIdSave = 250;
inline constexpr int kIdBack = 275;
inline constexpr int kIdHelp = 998;

// Gives the push button `id` of `dialog` its picture; no such button, no-op.
void setButtonPicture(QWidget* dialog, int id, platform::ButtonPicture picture);

// "Zurück" rejects, "Hilfe" opens the help page of `helpContext`; pictures
// for both and for the confirming button `confirmId` (OK or Sichern).
void wireStandardButtons(QDialog* dialog, shell::AppState& state, int confirmId,
                         platform::ButtonPicture confirmPicture, int helpContext);

}  // namespace orbilo::dialogkit
