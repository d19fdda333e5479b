/*
 * Shows one year's holidays in a dialog and steps through the years. The constructor and both
 * buttons go through showYear, which limits the year, computes the holidays afresh and rewrites
 * the labels. yearOfPlannerDate gives callers a year to open with.
 */
#include "views/calendars/holiday_list.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <string>

#include "appstate/app_state.h"
#include "calendar/date_calc.h"
#include "dialogkit/modal_run.h"
#include "dialogkit/standard_buttons.h"
#include "platform/qt/control_id.h"
#include "ui_FEIERTAGE.h"
#include "views/calendars/calendar_ids.h"

namespace orbilo::views {

namespace {
// The years the holiday rules and four-digit date texts hold.
constexpr int kFirstListYear = 1;
constexpr int kLastListYear = 9999;
}  // namespace

FEIERTAG::FEIERTAG(shell::AppState& state, int year, QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::FEIERTAGE>()) {
  // Must come first: the lookups by id below need the controls to exist.
  ui_->setupUi(this);
  dialogkit::wireStandardButtons(this, state, dialogkit::kIdBack, platform::ButtonPicture::Back,
                                 kHolidayListHelpContext);
  connect(previousYearButton(), &QPushButton::clicked, this, [this] { showYear(year_ - 1); });
  connect(nextYearButton(), &QPushButton::clicked, this, [this] { showYear(year_ + 1); });
  showYear(year);
}

FEIERTAG::~FEIERTAG() = default;

QLabel* FEIERTAG::yearLabel() const { return platform::control<QLabel>(this, kHolidayYearText); }
QPushButton* FEIERTAG::previousYearButton() const {
  return platform::control<QPushButton>(this, kPreviousYearButton);
}
QPushButton* FEIERTAG::nextYearButton() const {
  return platform::control<QPushButton>(this, kNextYearButton);
}

void FEIERTAG::showYear(int year) {
  // Stepping past an end stays there: from 9999, ">" asks for 10000 and gets 9999 again.
  year_ = std::clamp(year, kFirstListYear, kLastListYear);
  calendar::DateCalc calc;
  calc.computeHolidays(year_);
  for (int i = 0; i < calendar::DateCalc::holidayCount; ++i) {
    const std::string line = std::string(calc.holidayText(i)) + " " + std::string(calc.holidayName(i));
    // The labels' ids run on without a gap, so holiday 0 goes to id 10 and holiday 14 to id 24.
    platform::control<QLabel>(this, kFirstHolidayText + i)->setText(QString::fromLatin1(line));
  }
  platform::control<QLabel>(this, kFirstHolidayText + calendar::DateCalc::holidayCount)->clear();
  yearLabel()->setText(QString::number(year_));
}

int yearOfPlannerDate(const shell::AppState& state, const std::string& plannerDate) {
  calendar::DateCalc calc;
  // parse returns a negative number for an invalid text; otherwise it leaves the year in calc.
  if (calc.parse(plannerDate) >= 0) return calc.year;
  std::string today;
  (void)calendar::DateCalc::todayText(state.clock, today);  // left empty when it fails; parsed below
  // If today's date cannot be had either, the calendar's first year is used, so the caller still
  // gets a year.
  return calc.parse(today) >= 0 ? calc.year : calendar::DateCalc::firstYear;
}

int runHolidayList(shell::AppState& state, QWidget* owner, int year) {
  FEIERTAG dialog(state, year, owner);
  return dialogkit::runWindowModal(dialog);
}

}  // namespace orbilo::views
