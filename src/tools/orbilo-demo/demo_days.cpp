#include "tools/orbilo-demo/demo_days.h"

#include "calendar/date_calc.h"

namespace orbilo::demo {

DemoDay demoDay(const calendar::Clock& clock, int offset) {
  std::string today;
  // The weekday is not wanted, and the system clock lies within 1900..2100.
  (void)calendar::DateCalc::todayText(clock, today);
  calendar::DateCalc date;
  (void)date.parse(today);
  const int weekday = date.shiftDays(offset);
  DemoDay d;
  d.dateText = std::string(date.textView());
  d.sortText = std::string(date.sortTextView());
  d.weekday = weekday < 0 ? 0 : weekday;
  d.day = date.day;
  d.month = date.month;
  d.year = date.year;
  return d;
}

}  // namespace orbilo::demo
