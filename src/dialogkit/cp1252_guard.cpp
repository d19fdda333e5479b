/*
 * Watches an edit field and takes back text that cannot be stored. Each change signal runs a check
 * that either records the text as the last good one or writes a usable text back; restoring_ is
 * set meanwhile, so the signal from that write is ignored.
 */
#include "dialogkit/cp1252_guard.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "appstate/app_state.h"
#include "platform/codec/codec.h"

namespace orbilo::dialogkit {

QString unsupportedCharacterMessage(char32_t ch) {
  const QString shown = QString::fromUcs4(&ch, 1);
  return QStringLiteral("Das Zeichen „%1“ kann in einer Termindatei nicht gespeichert werden.").arg(shown);
}

Cp1252Guard::Cp1252Guard(QLineEdit* field, int limit, shell::AppState& state)
    : QObject(field), line_(field), limit_(limit), state_(state), lastGood_(field->text()) {
  // The field enforces the limit itself, so checkLine() has to look at the characters only.
  field->setMaxLength(limit);
  connect(field, &QLineEdit::textChanged, this, &Cp1252Guard::checkLine);
}

Cp1252Guard::Cp1252Guard(QPlainTextEdit* field, int limit, shell::AppState& state)
    : QObject(field), plain_(field), limit_(limit), state_(state), lastGood_(field->toPlainText()) {
  connect(field, &QPlainTextEdit::textChanged, this, &Cp1252Guard::checkPlain);
}

bool Cp1252Guard::acceptable(const QString& text) {
  const auto bad = codec::firstNonCp1252(text.toStdString());
  if (!bad) return true;
  state_.tell(unsupportedCharacterMessage(*bad));
  return false;
}

void Cp1252Guard::checkLine() {
  if (restoring_ || !line_) return;
  const QString text = line_->text();
  if (acceptable(text)) {
    lastGood_ = text;
    return;
  }
  restoring_ = true;
  line_->setText(lastGood_);
  restoring_ = false;
}

void Cp1252Guard::checkPlain() {
  if (restoring_ || !plain_) return;
  QString text = plain_->toPlainText();
  // Length is tested first, so a text over the limit never reaches acceptable() and is cut without
  // a message: with limit 5, "abcdefg" becomes "abcde".
  const bool fits = text.size() <= limit_;
  if (fits && acceptable(text)) {
    lastGood_ = text;
    return;
  }
  if (!fits) {
    text.truncate(limit_);
    if (codec::firstNonCp1252(text.toStdString())) text = lastGood_;
  } else {
    text = lastGood_;
  }
  restoring_ = true;
  plain_->setPlainText(text);
  // setPlainText() leaves the cursor at the start; this lets typing go on at the end.
  plain_->moveCursor(QTextCursor::End);
  lastGood_ = text;
  restoring_ = false;
}

}  // namespace orbilo::dialogkit
