/*
 * Checks a line edit's text as a date through an event filter that calls check() on loss of focus.
 * The parse decides between rewriting the field and reporting the refusal, and the matching
 * callback runs last. Two members carry state between calls: the text that needs no further check,
 * and a flag that stops re-entry.
 */
#include "dialogkit/date_field.h"

#include <QEvent>
#include <QLineEdit>

#include "dialogkit/code_message_box.h"
#include "dialogkit/code_messages.h"

namespace orbilo::dialogkit {

DateField::DateField(QLineEdit* edit, shell::AppState& state, Reading reading, OnRefusal onRefusal)
    : QObject(edit), edit_(edit), state_(state), reading_(reading), onRefusal_(onRefusal) {
  edit->installEventFilter(this);
}

QString DateField::typed() const {
  return reading_ == Reading::Trimmed ? edit_->text().trimmed() : edit_->text().left(10);
}

void DateField::check() {
  if (checking_) return;
  const QString text = typed();
  if (text.isEmpty() || text == checked_) return;
  checking_ = true;
  calendar::DateCalc day;
  if (day.parse(text.toStdString()) < 0) {
    if (onRefusal_ == OnRefusal::Keep) checked_ = text;
    showCodeMessage(state_, kCodeInvalidDate);
    if (onRefusal_ == OnRefusal::Empty) edit_->clear();
    if (refused) refused();
  } else {
    // The day the rest of the dialog works with is the one the field shows.
    const std::string_view shown = day.textView();
    // Remembers the normalised text: after 31.04.2027 this is 01.05.2027, so leaving the field
    // again stops at the early return.
    checked_ = QString::fromLatin1(shown.data(), static_cast<qsizetype>(shown.size()));
    if (checked_ != text) edit_->setText(checked_);
    if (accepted) accepted(day);
  }
  checking_ = false;
}

bool DateField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::FocusOut) check();
  return QObject::eventFilter(watched, event);
}

}  // namespace orbilo::dialogkit
