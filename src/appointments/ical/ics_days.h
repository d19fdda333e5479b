#pragma once
// Days, moments and clock texts as the iCalendar code reads and writes them:
// a day is a calendar day (std::chrono::sys_days), a moment a day and a
// minute of it, a clock text the "hh.mm" of a slot label.

#include <chrono>
#include <optional>
#include <string>

namespace orbilo::appointments::ical {

using Day = std::chrono::sys_days;

// The day of a sort text "yyyymmdd"; nothing when it is no real date.
[[nodiscard]] std::optional<Day> dayOfSortText(const std::string& sort);
[[nodiscard]] Day dayOf(int year, int month, int day);
[[nodiscard]] std::string sortTextOf(Day day);  // "19941229"
[[nodiscard]] std::string dateTextOf(Day day);  // "29.12.1994"
[[nodiscard]] int weekdayOf(Day day);           // 0 Monday .. 6 Sunday
[[nodiscard]] bool inCalendarYears(Day day);    // 1900..2100

// Minutes after midnight of a clock text "08.00", "8.30" or "08:30"; hours
// 0..24, minutes 0..59. Nothing for "Thema" or anything else.
[[nodiscard]] std::optional<int> minutesOfClockText(const std::string& text);
// "08.30" for 510 minutes.
[[nodiscard]] std::string clockTextOf(int minutes);

// The parts of a dated record's key (appointment, topic, note): yyyymmdd,
// object code, slot label, "N" for a note.
struct DatedKey {
  std::string day;  // yyyymmdd, a real date
  int object = 0;
  std::string label;
  bool note = false;
};
// Nothing when the key is no dated key.
[[nodiscard]] std::optional<DatedKey> datedKeyOf(const std::string& key);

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
