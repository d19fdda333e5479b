/*
 * Answers whether an alarm word rings at a given minute, without keeping any state.
 * isDatedAlarmDue checks the day first and leaves the minute to ringsBeforeBegin, which takes the
 * daily series from isAlarmMoment.
 */
#include "alarms/search/due_rule.h"

#include "calendar/clock_text.h"

namespace orbilo::alarms {

int beginMinuteOf(std::string_view timeText) {
  return calendar::readClockText(timeText).value_or(kEndOfDayMinute);
}

bool isAlarmMoment(appointments::AlarmWord word, int nowMinute) {
  const int interval = word.intervalMinutes();
  const int start = word.startMinute();
  // The interval is tested first, as a remainder by 0 is undefined. Start 480, interval 15: 495
  // rings, 480 does not.
  return interval >= 1 && nowMinute > start && (nowMinute - start) % interval == 0;
}

bool ringsBeforeBegin(appointments::AlarmWord word, int beginMinute, int nowMinute) {
  if (nowMinute > beginMinute || word.intervalMinutes() < 1) return false;
  return isAlarmMoment(word, nowMinute) || (nowMinute == word.startMinute() && nowMinute == beginMinute);
}

bool isDatedAlarmDue(appointments::AlarmWord word, int daysAhead, int beginMinute, int nowMinute) {
  return word.isSet() && daysAhead >= 0 && daysAhead <= word.daysBefore() &&
         ringsBeforeBegin(word, beginMinute, nowMinute);
}

}  // namespace orbilo::alarms
