/*
 * Draws one month as a grid of equal cells in the surface's current font, which the caller must
 * have set. Each week line starts with its week number, and the returned top of the last line lets
 * the caller place something below.
 */
#include "printing/layout/small_calendar.h"

#include <array>
#include <string>
#include <string_view>

#include "calendar/date_calc.h"

namespace orbilo::printing {
namespace {

// The calendar's own month names ("März", where the list writes "Maerz").
constexpr std::array<std::string_view, 12> kMonths = {"Januar",    "Februar", "März",     "April",
                                                      "Mai",       "Juni",    "Juli",     "August",
                                                      "September", "Oktober", "November", "Dezember"};
constexpr std::array<std::string_view, 7> kShortDays = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};

int weekdayOf(int day, int month, int year) {
  calendar::DateCalc calc;
  (void)calc.compose(day, month, year);  // sets the weekday
  return calc.weekday;
}

}  // namespace

int drawSmallCalendar(PrintSurface& surface, int x, int y, int month, int year, calendar::WeekRule rule) {
  const TextSize cell = surface.measure("123");
  const int w = cell.width;
  const int h = cell.height;
  surface.textInBox(x, y, 9 * w, h, kMonths[static_cast<std::size_t>(month - 1)]);
  // Day columns start at cell 2, after the two cells of the week number; 2 + 7 gives the title's
  // 9.
  for (int d = 0; d < 7; ++d)
    surface.textInBox(x + (2 + d) * w, y + h, w, h, kShortDays[static_cast<std::size_t>(d)]);
  const int length = calendar::DateCalc::monthLength(month, year);
  int line = y + 2 * h;
  int column = weekdayOf(1, month, year);
  surface.textInBox(x, line, 2 * w, h, std::to_string(calendar::weekNumberFor(1, month, year, rule)));
  for (int day = 1; day <= length; ++day) {
    surface.textInBox(x + (2 + column) * w, line, w, h, std::to_string(day));
    // A new line begins after Sunday only if days remain, so a month ending on Sunday gets no
    // empty week. September 2024 starts on a Sunday: the 1st stands alone in column 6 and the 2nd
    // opens the next line.
    if (column == 6 && day < length) {
      line += h;
      column = 0;
      surface.textInBox(x, line, 2 * w, h,
                        std::to_string(calendar::weekNumberFor(day + 1, month, year, rule)));
    } else {
      ++column;
    }
  }
  return line;
}

}  // namespace orbilo::printing
