/*
 * Converts between chrono days, CalendarDay values, sort texts and minute counts; Moment::of is
 * the inverse of Moment::total.
 */
#include "appointments/ical/ics_days.h"

namespace orbilo::appointments::ical {

namespace chr = std::chrono;

Day dayOf(int year, int month, int day) {
  return Day(chr::year_month_day{chr::year(year), chr::month(static_cast<unsigned>(month)),
                                 chr::day(static_cast<unsigned>(day))});
}

calendar::CalendarDay calendarDayOf(Day day) {
  const chr::year_month_day ymd(day);
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

std::optional<Day> dayOfSortText(const std::string& sort) {
  const auto day = calendar::CalendarDay::fromSortText(sort);
  if (!day) return std::nullopt;
  return dayOf(day->year, day->month, day->day);
}

Moment Moment::of(long long total) {
  // Integer division truncates towards zero, so a moment before the epoch first gets a negative
  // minute: -1 gives day 0, minute -1, which the correction turns into day -1, minute 1439.
  long long d = total / 1440, m = total % 1440;
  if (m < 0) {
    m += 1440;
    --d;
  }
  return {Day(chr::days(d)), static_cast<int>(m)};
}

}  // namespace orbilo::appointments::ical
