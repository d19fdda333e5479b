/*
 * Maps key codes to a new day or to the choice of the current one, keeping no state. The target is
 * not checked against the calendar's range here; the month calendar does that before it moves.
 */
#include "views/calendars/keyboard_day.h"

#include <Qt>

#include "calendar/date_calc.h"

namespace orbilo::views {

namespace {

// sign turns both parts of the step, months first and then days. Up with a row of 7 days becomes
// plusMonths(0) and plusDays(-7).
calendar::CalendarDay stepped(const calendar::CalendarDay& from, DayStep step, int sign) {
  return from.plusMonths(sign * step.months).plusDays(sign * step.days);
}

}  // namespace

std::optional<calendar::CalendarDay> keyboardDayAfter(int key, const calendar::CalendarDay& from,
                                                      KeyboardSteps steps) {
  switch (key) {
    case Qt::Key_Left: return from.plusDays(-1);
    case Qt::Key_Right: return from.plusDays(1);
    case Qt::Key_Up: return stepped(from, steps.row, -1);
    case Qt::Key_Down: return stepped(from, steps.row, 1);
    case Qt::Key_PageUp: return stepped(from, steps.page, -1);
    case Qt::Key_PageDown: return stepped(from, steps.page, 1);
    case Qt::Key_Home: return calendar::CalendarDay{from.year, from.month, 1};
    // The length depends on the year too: from any day in February 2024, End goes to the 29th.
    case Qt::Key_End:
      return calendar::CalendarDay{from.year, from.month,
                                   calendar::DateCalc::monthLength(from.month, from.year)};
    default: return std::nullopt;
  }
}

bool picksTheKeyboardDay(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

}  // namespace orbilo::views
