#pragma once
// The keys that move a calendar's keyboard day, the same in the month and the
// year calendar: Left/Right a day, Home/End the first and last day of the
// day's month, and Up/Down and Page Up/Down by the steps each calendar gives
// (a week and a month where a row is a week, a month and a year where a row
// is a month). Enter, Return and Space pick the day.

#include <optional>

#include "calendar/calendar_day.h"

namespace orbilo::views {

struct DayStep {
  int days = 0;
  int months = 0;
};

struct KeyboardSteps {
  DayStep row;   // Down; Up goes back as far
  DayStep page;  // Page Down; Page Up goes back as far
};

// The day `key` moves `from` to, or nothing for a key that moves no day.
[[nodiscard]] std::optional<calendar::CalendarDay> keyboardDayAfter(int key,
                                                                    const calendar::CalendarDay& from,
                                                                    KeyboardSteps steps);
[[nodiscard]] bool picksTheKeyboardDay(int key);

}  // namespace orbilo::views
