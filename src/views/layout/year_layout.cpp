/*
 * Lays out twelve month rows from a starting month and does the month arithmetic for moving that
 * start. A month past the last year still gets its row but no day cells, and yearDayAt searches
 * the day cells alone.
 */
#include "views/layout/year_layout.h"

#include <algorithm>

#include "calendar/date_tables.h"

namespace orbilo::views {

namespace {

constexpr int kLabelGap = 4;

std::string twoDigits(int year) {
  const int y = year % 100;
  return std::string{static_cast<char>('0' + y / 10), static_cast<char>('0' + y % 10)};
}

}  // namespace

YearLayout layoutYear(int startMonth, int startYear, int width, const TextMetrics& metrics) {
  YearLayout layout;
  const int h = metrics.height;
  layout.labelWidth = std::max(metrics.width("Deze"), metrics.width("Jan 94/95")) + kLabelGap;
  const int L = layout.labelWidth;
  const int c = std::max(1, (width - L) / 32);
  layout.columnWidth = c;
  layout.yearRect = CellRect{1, 1, L, 1 + h};
  layout.yearText = std::to_string(startYear);
  for (int d = 1; d <= 31; ++d) {
    const int x = L + (d - 1) * (c + 1);
    layout.dayNumberRects.push_back(CellRect{x, 1, x + c, 1 + h});
  }

  // Twelve rows in date order touch at most two years, so the holiday table is computed at most
  // twice.
  HolidayYears holidays;
  int month = startMonth;
  int year = startYear;
  for (int i = 0; i < 12; ++i) {
    const int y = 1 + h + i * h;
    YearMonthRow row;
    row.labelRect = CellRect{0, y, L, y + h};
    row.monthLabel = std::string(calendar::monthNames[static_cast<std::size_t>(month - 1)].substr(0, 3));
    // A start in January shows no change, as yearText already names that year. Each half is
    // reduced to two digits by itself, so January 2000 gives 99/00.
    if (i > 0 && month == 1) row.yearChange = twoDigits(year - 1) + "/" + twoDigits(year);
    row.month = month;
    row.year = year;
    layout.rows.push_back(row);
    if (year <= calendar::DateCalc::lastYear) {
      const int length = calendar::DateCalc::monthLength(month, year);
      for (int d = 1; d <= length; ++d) {
        const int x = L + (d - 1) * (c + 1);
        layout.days.push_back(YearDayCell{CellRect{x, y, x + c, y + h}, holidays.dayOf(d, month, year)});
      }
    }
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  return layout;
}

std::optional<CalendarDay> yearDayAt(const YearLayout& layout, int x, int y) {
  for (const YearDayCell& cell : layout.days)
    if (cell.rect.contains(x, y)) return cell.day;
  return std::nullopt;
}

MonthOfYear moveStartMonth(MonthOfYear start, int months) {
  // Counting in months carries over year ends: December 1994 is 23939, and one more is 23940,
  // which splits into January 1995. The clamp to 22800 .. 25200 comes before the split, so the
  // division never sees a negative number.
  int index = start.year * 12 + (start.month - 1) + months;
  index = std::clamp(index, kFirstStartYear * 12, kLastStartYear * 12 + kLastStartMonth - 1);
  return MonthOfYear{index % 12 + 1, index / 12};
}

MonthOfYear lastRowMonth(MonthOfYear start) {
  const int index = start.year * 12 + (start.month - 1) + 11;
  return MonthOfYear{index % 12 + 1, index / 12};
}

}  // namespace orbilo::views
