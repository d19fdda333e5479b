#pragma once
// A date field: a line edit whose text is checked as a date "dd.mm.yyyy"
// when it loses the focus (and whenever its owner calls check()).
//
//   text read                     what happens
//   empty                         nothing: an empty field is accepted
//   the text checked last         nothing: the message box takes the focus
//                                 from the field, which must not ask again
//   a real date, 1900..2100       the field shows the day it is (31.04.2027
//                                 becomes 01.05.2027), then `accepted`
//   anything else                 "Datum ungültig!" (code 10); the field is
//                                 emptied or keeps the text, then `refused`
//
// No check starts while the field's own check runs (its message box is
// shown, or `accepted` works). The field is a child of its line edit and goes
// with it.

#include <QObject>
#include <QString>
#include <functional>

#include "calendar/date_calc.h"

class QLineEdit;

namespace orbilo::shell {
class AppState;
}

namespace orbilo::dialogkit {

class DateField final : public QObject {
 public:
  enum class Reading {
    FirstTen,  // the first 10 characters as they stand
    Trimmed,   // the whole text without leading and trailing blanks
  };
  enum class OnRefusal {
    Empty,  // the refused text goes; the text checked last stays as it was
    Keep,   // the refused text stays and counts as checked
  };

  DateField(QLineEdit* edit, shell::AppState& state, Reading reading, OnRefusal onRefusal);

  // After an accepted date, with the field showing it; `day` is its parse.
  std::function<void(const calendar::DateCalc& day)> accepted;
  // After a refused text, once the field is emptied or kept.
  std::function<void()> refused;

  // The text counted as checked, so that leaving the field with it asks
  // nothing: its owner sets it when it fills the field itself.
  void setChecked(const QString& text) { checked_ = text; }
  // Checks the text as leaving the field does.
  void check();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  [[nodiscard]] QString typed() const;

  QLineEdit* edit_;
  shell::AppState& state_;
  Reading reading_;
  OnRefusal onRefusal_;
  QString checked_;
  bool checking_ = false;
};

}  // namespace orbilo::dialogkit
