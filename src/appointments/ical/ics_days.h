#pragma once
// Days and moments as the iCalendar code computes with them: a day is a
// std::chrono::sys_days, so that minutes can be counted across days; its
// texts and weekday are those of calendar::CalendarDay.

#include <chrono>
#include <optional>
#include <string>

#include "calendar/calendar_day.h"

namespace orbilo::appointments::ical {

using Day = std::chrono::sys_days;

[[nodiscard]] Day dayOf(int year, int month, int day);
// The calendar day of `day`, also outside 1900..2100 (its texts are still
// written; inRange() tells).
[[nodiscard]] calendar::CalendarDay calendarDayOf(Day day);
// The day of a sort text "yyyymmdd"; nothing when it is no real day of
// 1900..2100.
[[nodiscard]] std::optional<Day> dayOfSortText(const std::string& sort);

// A local time in whole minutes; minute 0..1439.
struct Moment {
  Day day;
  int minute = 0;

  [[nodiscard]] long long total() const {
    return static_cast<long long>(day.time_since_epoch().count()) * 1440 + minute;
  }
  // The moment `total` minutes after the epoch's midnight.
  [[nodiscard]] static Moment of(long long total);
};

}  // namespace orbilo::appointments::ical
