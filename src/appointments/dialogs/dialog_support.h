#pragma once
// What every dialog of daily work shares: the picture buttons, the wait
// cursor during store work, the coded messages, and the guard that keeps
// texts within what an appointment file can hold.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/qt/icons.h"

class QDialog;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace orbilo::shell {
class AppState;
}

namespace orbilo::appointments {

// Standard button ids of these dialogs (frozen).
inline constexpr int kIdOk = 1;
inline constexpr int kIdSave = 250;
inline constexpr int kIdBack = 275;
inline constexpr int kIdHelp = 998;

// Gives the push button `id` of `dialog` its picture.
void setButtonPicture(QWidget* dialog, int id, platform::ButtonPicture picture);

// "Zurück" rejects, "Hilfe" opens the help page of `helpContext`; pictures
// for both and for the confirming button `confirmId` (OK or Sichern).
void wireStandardButtons(QDialog* dialog, shell::AppState& state, int confirmId,
                         platform::ButtonPicture confirmPicture, int helpContext);

// The hourglass for the lifetime of the object.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// Shows the text of a coded message (no caption, exclamation icon).
void showCodeMessage(shell::AppState& state, int code);

// "Das Zeichen „✓“ kann in einer Termindatei nicht gespeichert werden."
[[nodiscard]] QString unsupportedCharacterMessage(char32_t ch);

// Keeps a text field to what Windows-1252 can hold and to `limit`
// characters: a change that brings in another character is taken back at
// once and explained with a message; a text over the limit is cut.
class Cp1252Guard : public QObject {
 public:
  Cp1252Guard(QLineEdit* field, int limit, shell::AppState& state);
  Cp1252Guard(QPlainTextEdit* field, int limit, shell::AppState& state);

 private:
  void checkLine();
  void checkPlain();
  [[nodiscard]] bool acceptable(const QString& text);

  QPointer<QLineEdit> line_;
  QPointer<QPlainTextEdit> plain_;
  int limit_;
  shell::AppState& state_;
  QString lastGood_;
  bool restoring_ = false;
};

}  // namespace orbilo::appointments
