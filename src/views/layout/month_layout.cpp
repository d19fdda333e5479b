/*
 * Places a month's headers, week labels and day cells in one pass over its days, moving down a row
 * at each Monday. Day cells take their left edge from the headers, which therefore have to be
 * built first.
 */
#include "views/layout/month_layout.h"

#include <algorithm>

#include "calendar/date_tables.h"

namespace orbilo::views {

namespace {

std::string weekLabelText(int day, int month, int year, calendar::WeekRule rule) {
  return std::to_string(calendar::weekNumberFor(day, month, year, rule)) + ".Woche";
}

}  // namespace

MonthLayout layoutMonth(int month, int year, int width, int height, calendar::WeekRule rule) {
  MonthLayout layout;
  layout.title =
      std::string(calendar::monthNames[static_cast<std::size_t>(month - 1)]) + " " + std::to_string(year);
  // Seven columns of c + 1 from x0 = c - 2 end at 8c + 4: five pixels of
  // room keep the Sunday column, border included, inside the window.
  const int c = std::max(1, (width - 5) / 8);
  // Seven parts cover half a header row and up to six week rows: 490 pixels give h = 70, and the
  // sixth row runs from 36 + 5 * 71 = 391 to 461.
  const int h = height / 7;
  const int x0 = c - 2;
  for (int i = 0; i < 7; ++i) {
    const int x = x0 + i * (c + 1);
    layout.weekdayHeaders.push_back(CellRect{x, 1, x + c, 1 + h / 2});
  }

  HolidayYears holidays;
  int y = 1 + h / 2;
  layout.weekLabels.push_back(WeekLabel{CellRect{1, y, c, y + h}, weekLabelText(1, month, year, rule)});
  const int length = calendar::DateCalc::monthLength(month, year);
  for (int d = 1; d <= length; ++d) {
    CalendarDay day = holidays.dayOf(d, month, year);
    // The 1st already has its row and label, so a month that begins on a Monday leaves no empty
    // row above it.
    if (d > 1 && day.weekday == 0) {
      y += h + 1;
      layout.weekLabels.push_back(WeekLabel{CellRect{1, y, c, y + h}, weekLabelText(d, month, year, rule)});
    }
    const int x = layout.weekdayHeaders[static_cast<std::size_t>(day.weekday)].left;
    layout.days.push_back(MonthDayCell{CellRect{x, y, x + c, y + h}, std::move(day)});
  }
  return layout;
}

std::optional<CalendarDay> monthDayAt(const MonthLayout& layout, int x, int y) {
  for (const MonthDayCell& cell : layout.days)
    if (cell.rect.contains(x, y)) return cell.day;
  return std::nullopt;
}

}  // namespace orbilo::views
