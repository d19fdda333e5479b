#pragma once
// Where "now" comes from.
//
// The application creates one SystemClock in main and hands it by reference
// to every piece of code that needs today's date or the time of day (the
// date calculator's todayText, the timer, the alarm search). Tests hand in a
// ManualClock instead and set or advance it, so no test depends on the real
// date or time.

#include <chrono>
#include <cstdint>

namespace orbilo::calendar {

// A local calendar date and wall-clock time. Fields are plain numbers:
// month 1..12, day 1..31, hour 0..23, minute and second 0..59.
struct LocalDateTime {
  std::int16_t year = 1900;
  std::int16_t month = 1;
  std::int16_t day = 1;
  std::int16_t hour = 0;
  std::int16_t minute = 0;
  std::int16_t second = 0;

  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // The current local date and time, to the second.
  [[nodiscard]] virtual LocalDateTime now() const = 0;
};

// The host's wall clock in the local time zone.
class SystemClock final : public Clock {
 public:
  [[nodiscard]] LocalDateTime now() const override;
};

// A clock that stands still until told otherwise. set() takes the value as
// given (the caller keeps it a real date and time); advance() moves it by a
// number of seconds, forward or back, across midnight, month and year ends.
class ManualClock final : public Clock {
 public:
  ManualClock() = default;
  explicit ManualClock(const LocalDateTime& start) : now_(start) {}

  [[nodiscard]] LocalDateTime now() const override { return now_; }
  void set(const LocalDateTime& value) { now_ = value; }
  void advance(std::chrono::seconds by);

 private:
  LocalDateTime now_;
};

// The time of day as a clock time hours.minutes (14:05:59 gives 14.05):
// the hour plus the minute divided by 100, seconds ignored.
[[nodiscard]] double currentClockTime(const Clock& clock);

}  // namespace orbilo::calendar
