#pragma once
// The alarm dialog's values and steps, and the alarm word they make (the
// word's layout is AlarmWord's). The dialog only shows what these compute:
//   "Tage vorher"   0..7, stepping by one and wrapping (7 + 1 = 0, 0 - 1 = 7)
//   "Alle"          0.05..6.00 in steps of five minutes
//   "Jeden Tag ab"  a slot label, minutes since midnight in the word
// Clock times become whole minutes by rounding to the nearest minute.

#include <cstdint>

#include "records/appointments/alarm_word.h"

namespace orbilo::alarms {

inline constexpr int kMaxDaysBefore = 7;
inline constexpr int kMinIntervalMinutes = 5;
inline constexpr int kMaxIntervalMinutes = 360;
inline constexpr double kIntervalStep = 0.05;  // five minutes, as a clock time

// The word from the dialog's displayed values: the interval and the start
// of day are clock times, converted to the nearest whole minute.
[[nodiscard]] std::uint32_t alarmWordFrom(int daysBefore, double interval, double startOfDay);

// "Tage vorher" + and -: by one, wrapping 7 -> 0 and 0 -> 7.
[[nodiscard]] int stepDaysBefore(int daysBefore, int direction);

// "Alle" +: five minutes more; unchanged when that would pass 6.00.
[[nodiscard]] double intervalUp(double interval);
// "Alle" -: five minutes less, never below 0.05.
[[nodiscard]] double intervalDown(double interval);

}  // namespace orbilo::alarms
