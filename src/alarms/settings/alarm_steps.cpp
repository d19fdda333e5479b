/*
 * Computes the alarm dialog's steps and packs its values into a word. Clock times are added and
 * subtracted as such, but limits are compared in whole minutes.
 */
#include "alarms/settings/alarm_steps.h"

#include "calendar/date_calc.h"

namespace orbilo::alarms {

using calendar::DateCalc;

std::uint32_t alarmWordFrom(int daysBefore, double interval, double startOfDay) {
  // Both are at most a day's minutes (the dialog's steps keep them so).
  const int intervalMinutes = static_cast<int>(DateCalc::minutesOf(interval));
  const int startMinute = static_cast<int>(DateCalc::minutesOf(startOfDay));
  return appointments::AlarmWord::pack(daysBefore, intervalMinutes, startMinute).raw();
}

int stepDaysBefore(int daysBefore, int direction) {
  const int span = kMaxDaysBefore + 1;
  // The remainder of a negative number is negative in C++, hence the added span: 0 - 1 gives -1,
  // then 7; 7 + 1 gives 0, then 8, then 0.
  return ((daysBefore + direction) % span + span) % span;
}

double intervalUp(double interval) {
  const double next = DateCalc::addTimes(interval, kIntervalStep);
  return DateCalc::minutesOf(next) > kMaxIntervalMinutes ? interval : next;
}

double intervalDown(double interval) {
  const double next = DateCalc::timeDifference(kIntervalStep, interval);
  // From 0.05 the step down gives 0 minutes, below 5, so 0.05 stays.
  return DateCalc::minutesOf(next) < kMinIntervalMinutes ? DateCalc::minutesToTime(kMinIntervalMinutes)
                                                         : next;
}

}  // namespace orbilo::alarms
