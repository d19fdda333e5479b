#pragma once
// What a tick of timer 1 (every 5 s) does, as plain rules:
//   - nothing at all while no appointment file is open;
//   - the clock "H:MM" into the planner's control 1003 (9:05, 14:30);
//   - the alarm check when the minute is a multiple of 5, the second is at
//     most 10, a time division is loaded (slotCount >= 2) and "Alarm ein"
//     is checked. Ticks come every 5 s, so it can run up to three times in
//     one such minute.

#include <QString>

#include "calendar/date_clock.h"

namespace orbilo::shell {

inline constexpr int kTimerId = 1;
inline constexpr int kTimerPeriodMs = 5000;

[[nodiscard]] QString clockDisplayText(const calendar::LocalDateTime& now);

[[nodiscard]] bool alarmCheckDue(const calendar::LocalDateTime& now, int slotCount, bool alarmOn);

}  // namespace orbilo::shell
