#pragma once
// The month calendar's picture of one month, computed from the client size:
//
//   c = (width - 5) / 8 (column), h = height / 7 (row), x0 = c - 2 (first
//   column), so the seven columns c + 1 apart end inside the window
//   header    weekday i (0 = Monday) in (x0 + i(c + 1), 1) .. (+c, 1 + h/2)
//   rows      from y = 1 + h/2, each h high with one pixel between rows;
//             the label column (1, y) .. (c, y + h) holds "NN.Woche"
//   days      in their weekday's column; a Monday after the 1st starts a
//             new row
//
// Every day of the month gets exactly one cell, recorded with its date, so
// a click finds the day by its rectangle (days of the year may repeat across
// years; dates do not).

#include <optional>
#include <string>
#include <vector>

#include "calendar/week_rule.h"
#include "views/layout/cell_rect.h"
#include "views/layout/day_colour.h"

namespace orbilo::views {

struct MonthDayCell {
  CellRect rect;
  CalendarDay day;
};

struct WeekLabel {
  CellRect rect;
  std::string text;  // "10.Woche"
};

struct MonthLayout {
  std::string title;                     // "Maerz 1994"
  std::vector<CellRect> weekdayHeaders;  // 7, Monday first
  std::vector<WeekLabel> weekLabels;     // one per row
  std::vector<MonthDayCell> days;        // the 1st to the last, in order
};

// The month holding day/month/year (a real date of 1900..2100), laid out in
// a client area of width x height pixels, week numbers under `rule`.
[[nodiscard]] MonthLayout layoutMonth(int month, int year, int width, int height, calendar::WeekRule rule);

// The day whose cell holds the point; none outside every cell.
[[nodiscard]] std::optional<CalendarDay> monthDayAt(const MonthLayout& layout, int x, int y);

}  // namespace orbilo::views
