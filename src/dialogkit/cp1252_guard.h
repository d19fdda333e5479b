#pragma once
// Keeps a text field to what Windows-1252 can hold and to `limit`
// characters: a change that brings in another character is taken back at
// once and explained with a message; a text over the limit is cut.

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace orbilo::shell {
class AppState;
}

namespace orbilo::dialogkit {

// "Das Zeichen „✓“ kann in einer Termindatei nicht gespeichert werden."
[[nodiscard]] QString unsupportedCharacterMessage(char32_t ch);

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

}  // namespace orbilo::dialogkit
