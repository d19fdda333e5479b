#pragma once
// The days of the demo, counted from today.

#include <string>

#include "calendar/date_clock.h"

namespace orbilo::demo {

struct DemoDay {
  std::string dateText;  // dd.mm.yyyy
  std::string sortText;  // yyyymmdd
  int weekday = 0;       // 0 = Monday
  int day = 1;
  int month = 1;
  int year = 1900;
};

// Today moved by offset days (negative: before today).
[[nodiscard]] DemoDay demoDay(const calendar::Clock& clock, int offset);

}  // namespace orbilo::demo
