// The planner's date: field 411 with its check when it is left, the
// date-changed message 94, the navigation buttons and "Heute". The rows show
// plannerDate, the normalised date: an accepted 31.04.2027 becomes 01.05.2027
// in the field too, so what is entered then is stored under the day the user
// sees; sharedDate holds the parsed day while the facts are shown.

#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "appointments/planner/date_caption.h"
#include "appointments/planner/date_navigation.h"
#include "appointments/planner/planner_messages.h"
#include "appointments/planner/planner_window.h"
#include "appstate/app_state.h"
#include "calendar/date_tables.h"
#include "dialogkit/date_field.h"
#include "ui_TERMINPLANER.h"
#include "views/windows/view_windows.h"

namespace orbilo::planner {

QString DIALOGBOXFKT::dateText() const { return dateField()->text().left(10); }

void DIALOGBOXFKT::showDateFacts() {
  const calendar::DateCalc& date = state_.sharedDate;
  weekdayLabel()->setText(weekdayCaption(date));
  weekNumberLabel()->setText(QString::number(plannerWeekNumber(date, state_.weekRule)));
  dayOfYearLabel()->setText(QString::number(calendar::DateCalc::dayOfYear(date.day, date.month, date.year)));
}

void DIALOGBOXFKT::dateChanged() {
  const std::string typed = dateText().toStdString();
  if (state_.sharedDate.parseNormalised(typed) < 0) {
    state_.tell(kBadDateMessage);
    dateField()->clear();
    return;
  }
  // An accepted day beyond the month's end (31.04.) is shown, and its rows
  // read and stored, as the day it is (01.05.).
  plannerDate_ = std::string(state_.sharedDate.textView());
  if (plannerDate_ != typed) dateField()->setText(QString::fromStdString(plannerDate_));
  // Leaving the field with the day the rows show changes nothing.
  dateCheck_->setChecked(QString::fromStdString(plannerDate_));
  views::plannerDateChanged(state_, plannerDate_);
  showDateFacts();
  refillRows();
}

void DIALOGBOXFKT::showDate(const QString& text) {
  dateField()->setText(text.left(10));
  dateChanged();
}

void DIALOGBOXFKT::navigate(int buttonId) {
  const auto moved = navigatedDate(state_.sharedDate, dateText().toStdString(), buttonId);
  if (!moved) {
    if (dateText().isEmpty() || state_.sharedDate.parse(dateText().toStdString()) < 0)
      state_.tell(kBadDateMessage);
    return;
  }
  dateField()->setText(QString::fromStdString(*moved));
  dateChanged();
  refreshDateViews();
}

void DIALOGBOXFKT::goToday() {
  std::string today;
  // The weekday is not needed: dateChanged() parses the text and says so
  // when the clock's year is out of range.
  (void)calendar::DateCalc::todayText(state_.clock, today);
  dateField()->setText(QString::fromStdString(today));
  dateChanged();
  refreshDateViews();
}

void DIALOGBOXFKT::refreshDateViews() {
  // The month calendar hatches the planner's day and the overview starts at
  // it; both repaint from the date field.
  if (state_.monthCalendarWindow) state_.monthCalendarWindow->update();
  if (state_.overviewWindow) state_.overviewWindow->update();
}

}  // namespace orbilo::planner
