/*
 * Reduces the timer's ticks to five-minute marks, counted in whole minutes, and remembers the last
 * one accounted for. missed returns the marks passed over and moves that memory on; checked then
 * settles the mark the tick handles itself.
 */
#include "alarms/list/missed_marks.h"

#include <algorithm>

#include "calendar/date_calc.h"

namespace orbilo::alarms {

namespace {

constexpr std::int64_t kMinutesPerDay = std::int64_t{24} * 60;

std::int64_t markOf(std::int64_t minutes) { return minutes - minutes % kMarkMinutes; }

bool inWindow(const calendar::LocalDateTime& t) {
  return t.minute % kMarkMinutes == 0 && t.second <= kMarkWindowSeconds;
}

}  // namespace

std::int64_t minutesSinceEpoch(const calendar::LocalDateTime& t) {
  calendar::DateCalc date;
  const std::int64_t day = date.compose(t.day, t.month, t.year);
  return day * kMinutesPerDay + std::int64_t{t.hour} * 60 + t.minute;
}

calendar::LocalDateTime dateTimeOfMinutes(std::int64_t minutes) {
  calendar::DateCalc date;
  const std::int64_t day = minutes / kMinutesPerDay;
  // Day-of-year numbers start at 1, so the day before 1 January 1900 is the base to subtract.
  const std::int64_t dayOfYearBase = date.compose(31, 12, 1899);  // day 0 of 1900
  date.setDayOfYear(1900, static_cast<int>(day - dayOfYearBase));
  const int minuteOfDay = static_cast<int>(minutes % kMinutesPerDay);
  return {date.year,
          date.month,
          date.day,
          static_cast<std::int16_t>(minuteOfDay / 60),
          static_cast<std::int16_t>(minuteOfDay % 60),
          0};
}

std::vector<calendar::LocalDateTime> MissedMarks::missed(const calendar::LocalDateTime& now, bool alarmsOn) {
  std::vector<calendar::LocalDateTime> marks;
  const std::int64_t mark = markOf(minutesSinceEpoch(now));
  // The mark whose window is still open is the tick's own.
  const std::int64_t owed = inWindow(now) ? mark - kMarkMinutes : mark;
  // A last mark later than the current one means the clock was set back; the count restarts, as on
  // the first tick.
  if (!alarmsOn || lastMark_ < 0 || lastMark_ > mark) {
    lastMark_ = owed;
    return marks;
  }
  // With 9:50 accounted for, a tick at 10:07 yields 9:55, 10:00 and 10:05; one at 10:05:08 stops
  // at 10:00. The second bound caps the replay at 144 marks.
  const std::int64_t from = std::max(lastMark_ + kMarkMinutes, markOf(owed - kReplayMinutes + kMarkMinutes));
  for (std::int64_t m = from; m <= owed; m += kMarkMinutes) marks.push_back(dateTimeOfMinutes(m));
  // Inside an already checked window owed lies one mark back; without the maximum that mark would
  // be returned again later.
  lastMark_ = std::max(lastMark_, owed);
  return marks;
}

void MissedMarks::checked(const calendar::LocalDateTime& now) {
  lastMark_ = std::max(lastMark_, markOf(minutesSinceEpoch(now)));
}

}  // namespace orbilo::alarms
