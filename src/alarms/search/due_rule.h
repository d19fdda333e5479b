#pragma once
// When an alarm word gives an alarm, on whole minutes of the day.
//
// An alarm is given at start + j * interval for j >= 1 (the start itself is
// no alarm moment), up to the time the appointment begins, on the
// appointment's day and on each of its days before. A start equal to the
// appointment's own time (the alarm dialog offers the day's first slot for an
// appointment in that slot) would leave no moment at all: there the start is
// the one alarm moment of the day. Minutes are counted from midnight
// (0..1439). An interval of 0 (a damaged or foreign word: the dialog allows
// 5 to 360) never gives an alarm.

#include <optional>
#include <string_view>

#include "records/appointments/alarm_word.h"

namespace orbilo::alarms {

// The end of the day, 24.00: what a time text that is not a clock time (a
// topic's "Thema") counts as when asking whether the appointment has begun.
inline constexpr int kEndOfDayMinute = 24 * 60;

// The minute from which an appointment with this time text has begun:
// its clock time (calendar::readClockText), or kEndOfDayMinute for a time
// text that is no clock time.
[[nodiscard]] int beginMinuteOf(std::string_view timeText);

// True when `nowMinute` is an alarm moment of the word's daily series:
// start < now, (now - start) a whole multiple of the interval, interval >= 1.
[[nodiscard]] bool isAlarmMoment(appointments::AlarmWord word, int nowMinute);

// True when the word rings at `nowMinute` for an appointment that begins at
// `beginMinute`: now <= begin and now is an alarm moment, or now is the
// start and the begin alike.
[[nodiscard]] bool ringsBeforeBegin(appointments::AlarmWord word, int beginMinute, int nowMinute);

// The whole rule of a dated record: the record's day is `daysAhead` days
// from today (0 = today), the appointment begins at `beginMinute`. Due when
// 0 <= daysAhead <= days before and the word rings before the begin.
[[nodiscard]] bool isDatedAlarmDue(appointments::AlarmWord word, int daysAhead, int beginMinute,
                                   int nowMinute);

}  // namespace orbilo::alarms
