// The system clock and the settable clock for tests.

#include "calendar/date_clock.h"

#include <ctime>

namespace orbilo::calendar {

LocalDateTime SystemClock::now() const {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return LocalDateTime{
      static_cast<std::int16_t>(local.tm_year + 1900), static_cast<std::int16_t>(local.tm_mon + 1),
      static_cast<std::int16_t>(local.tm_mday),        static_cast<std::int16_t>(local.tm_hour),
      static_cast<std::int16_t>(local.tm_min),         static_cast<std::int16_t>(local.tm_sec)};
}

// Advancing goes through the proleptic Gregorian calendar of <chrono>, so
// month lengths, leap days and year ends come out right in both directions.
void ManualClock::advance(std::chrono::seconds by) {
  using namespace std::chrono;
  const sys_days date{year{now_.year} / month{static_cast<unsigned>(now_.month)} /
                      day{static_cast<unsigned>(now_.day)}};
  const sys_seconds moved = date + hours{now_.hour} + minutes{now_.minute} + seconds{now_.second} + by;
  const sys_days movedDate = floor<days>(moved);
  const year_month_day ymd{movedDate};
  const hh_mm_ss<seconds> clock{moved - movedDate};
  now_ = LocalDateTime{static_cast<std::int16_t>(static_cast<int>(ymd.year())),
                       static_cast<std::int16_t>(static_cast<unsigned>(ymd.month())),
                       static_cast<std::int16_t>(static_cast<unsigned>(ymd.day())),
                       static_cast<std::int16_t>(clock.hours().count()),
                       static_cast<std::int16_t>(clock.minutes().count()),
                       static_cast<std::int16_t>(clock.seconds().count())};
}

double currentClockTime(const Clock& clock) {
  const LocalDateTime now = clock.now();
  return now.hour + now.minute / 100.0;
}

}  // namespace orbilo::calendar
