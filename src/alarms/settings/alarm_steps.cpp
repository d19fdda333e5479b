#include "alarms/settings/alarm_steps.h"

#include <cmath>

#include "calendar/date_calc.h"

namespace orbilo::alarms {
namespace {

using calendar::DateCalc;

int minutesOf(double clockTime) { return static_cast<int>(std::lround(DateCalc::timeToMinutes(clockTime))); }

}  // namespace

std::uint32_t alarmWordFrom(int daysBefore, double interval, double startOfDay) {
  return appointments::AlarmWord::pack(daysBefore, minutesOf(interval), minutesOf(startOfDay)).raw();
}

int stepDaysBefore(int daysBefore, int direction) {
  const int span = kMaxDaysBefore + 1;
  return ((daysBefore + direction) % span + span) % span;
}

double intervalUp(double interval) {
  const double next = DateCalc::addTimes(interval, kIntervalStep);
  return minutesOf(next) > kMaxIntervalMinutes ? interval : next;
}

double intervalDown(double interval) {
  const double next = DateCalc::timeDifference(kIntervalStep, interval);
  return minutesOf(next) < kMinIntervalMinutes ? DateCalc::minutesToTime(kMinIntervalMinutes) : next;
}

}  // namespace orbilo::alarms
