#include "printing/layout/small_calendar.h"

#include <algorithm>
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
  // A column takes "123", and a weekday's name with half a digit to spare,
  // so that neither the numbers nor the names of two columns touch.
  int w = surface.measure("123").width;
  const int spare = surface.measure("0").width / 2;
  for (std::string_view name : kShortDays) w = std::max(w, surface.measure(name).width + spare);
  const int h = surface.measure("123").height;
  surface.textInBox(x, y, 9 * w, h, kMonths[static_cast<std::size_t>(month - 1)]);
  for (int d = 0; d < 7; ++d)
    surface.textInBoxRight(x + (2 + d) * w, y + h, w, h, kShortDays[static_cast<std::size_t>(d)]);
  const int length = calendar::DateCalc::monthLength(month, year);
  int line = y + 2 * h;
  int column = weekdayOf(1, month, year);
  surface.textInBox(x, line, 2 * w, h, std::to_string(calendar::weekNumberFor(1, month, year, rule)));
  for (int day = 1; day <= length; ++day) {
    surface.textInBoxRight(x + (2 + column) * w, line, w, h, std::to_string(day));
    if (column < 6) {
      ++column;
      continue;
    }
    // After a Sunday the next week's line begins, after the month's last
    // day too: its number shows the week the next month goes on with.
    const bool last = day == length;
    const int nextMonth = last ? month % 12 + 1 : month;
    const int nextYear = last && month == 12 ? year + 1 : year;
    if (nextYear > calendar::DateCalc::lastYear) break;
    line += h;
    column = 0;
    surface.textInBox(x, line, 2 * w, h,
                      std::to_string(calendar::weekNumberFor(last ? 1 : day + 1, nextMonth, nextYear, rule)));
  }
  return line;
}

}  // namespace orbilo::printing
