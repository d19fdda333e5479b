#pragma once
// The small month calendar of the fold sheet, in the surface's current font:
// with w the width of "123" (or of a weekday's name and half a digit, where
// that is wider) and h its height,
//   line 1 (y)       the month name, in a box as wide as the calendar (9 w)
//   line 2 (y + h)   "Mo" .. "So" in cells of width w from x + 2 w
//   line 3 on        at x the week number of the line's first day, then the
//                    days in the columns of their weekdays (Monday at x + 2 w)
// Names and days stand at the right edge of their cells. A line ends after
// Sunday; a month ending on a Sunday ends with a line holding only the
// number of the week that follows.
// Every line's week number is the program's own for that line's first day,
// so the calendar agrees with the planner at the year's end (53, 54).

#include "calendar/week_rule.h"
#include "printing/layout/print_surface.h"

namespace orbilo::printing {

// Draws the month of (month, year) at (x, y); returns the y of its last line.
int drawSmallCalendar(PrintSurface& surface, int x, int y, int month, int year, calendar::WeekRule rule);

}  // namespace orbilo::printing
