#pragma once
// The year calendar's picture of twelve months from a starting month:
//
//   L  the label column: wide enough for a month's abbreviation and a change
//      of year ("Jan 94/95")
//   h  the height of one text line; c = (width - L) / 32, the day column
//   header    the starting year in (1, 1) .. (L, 1 + h); the numbers 1..31
//             over the columns, x = L + (d - 1)(c + 1)
//   rows      month i at y = 1 + h + i h; its label "Mae" and, in the first
//             January after the start, the change of year "94/95"
//   cells     one per real day of the month, (x, y) .. (x + c, y + h)
//
// Days after 31.12.2100 get no cell: the planner could not take them.
// Each cell keeps its date, so a click finds exactly the day it shows.

#include <optional>
#include <string>
#include <vector>

#include "views/layout/cell_rect.h"
#include "views/layout/day_colour.h"
#include "views/layout/text_metrics.h"

namespace orbilo::views {

// The starting month's bounds: the twelve rows begin no earlier than January
// 1900 and end no later than December 2100, so every row holds days the
// planner can take (the last start is January 2100).
inline constexpr int kFirstStartYear = 1900;
inline constexpr int kLastStartYear = 2100;
inline constexpr int kLastStartMonth = 1;

struct YearDayCell {
  CellRect rect;
  CalendarDay day;
};

struct YearMonthRow {
  CellRect labelRect;
  std::string monthLabel;  // "Mae"
  std::string yearChange;  // "94/95" in the first January after the start, else empty
  int month = 0;
  int year = 0;
};

struct YearLayout {
  CellRect yearRect;
  std::string yearText;                  // the starting year
  std::vector<CellRect> dayNumberRects;  // 31, for 1..31
  std::vector<YearMonthRow> rows;        // 12
  std::vector<YearDayCell> days;         // row by row, day by day
  int labelWidth = 0;
  int columnWidth = 0;
};

[[nodiscard]] YearLayout layoutYear(int startMonth, int startYear, int width, const TextMetrics& metrics);

// The day whose cell holds the point; none outside every cell.
[[nodiscard]] std::optional<CalendarDay> yearDayAt(const YearLayout& layout, int x, int y);

// The starting month moved by `months` (430: +1, 431: -1, 432: +12,
// 433: -12), kept within January 1900 .. January 2100.
struct MonthOfYear {
  int month = 1;
  int year = 1900;
  friend bool operator==(const MonthOfYear&, const MonthOfYear&) = default;
};
[[nodiscard]] MonthOfYear moveStartMonth(MonthOfYear start, int months);
// The month of the last of the twelve rows.
[[nodiscard]] MonthOfYear lastRowMonth(MonthOfYear start);

}  // namespace orbilo::views
