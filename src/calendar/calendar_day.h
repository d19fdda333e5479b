#pragma once
// One calendar day as a value: what a record key, a view or a message names
// when it names a day.
//
// The readers and of() give only real dates of the Gregorian calendar; a
// value built from its three fields is written as it stands. The two readers
// accept exactly the texts the program writes and nothing else:
//   sort text  "yyyymmdd"   eight digits
//   date text  "dd.mm.yyyy" two-digit day and month, four-digit year, full
//                           stops at positions 2 and 5
// and only days that exist (no 31.04., no 29.02. of a common year) in the
// years DateCalc::firstYear..lastYear (1900..2100). Where a user types a
// date, DateCalc::parse stays the reader: it is lenient and moves 31.04. on
// to 01.05.; these readers are for texts that are stored or built.
//
// plusDays counts on in the same calendar and may leave 1900..2100; such a
// day still writes its texts (as long as its year has four digits), and
// inRange() tells callers that must stay inside the valid years.
//
// Days compare in date order.

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace orbilo::calendar {

struct CalendarDay {
  int year = 1900;
  int month = 1;
  int day = 1;

  // The day of the three numbers, if they name a real date in 1900..2100.
  [[nodiscard]] static std::optional<CalendarDay> of(int day, int month, int year);
  [[nodiscard]] static std::optional<CalendarDay> fromSortText(std::string_view sortText);
  [[nodiscard]] static std::optional<CalendarDay> fromDateText(std::string_view dateText);

  [[nodiscard]] std::string sortText() const;  // "yyyymmdd"
  [[nodiscard]] std::string dateText() const;  // "dd.mm.yyyy"
  // The number the sort text spells (20270104), for comparing with stored
  // bounds.
  [[nodiscard]] int sortNumber() const { return year * 10000 + month * 100 + day; }

  [[nodiscard]] int weekday() const;    // 0 = Monday .. 6 = Sunday
  [[nodiscard]] int dayOfYear() const;  // 1 = 1 January
  // The day `days` days later (earlier for a negative count). The resulting
  // year must fit in 16 bits, as DateCalc's fields hold it.
  [[nodiscard]] CalendarDay plusDays(int days) const;
  // The same day of the month `months` months later (earlier for a negative
  // count), or that month's last day where it is shorter: 31.01. + 1 is
  // 28.02. or 29.02. May leave 1900..2100 as plusDays does.
  [[nodiscard]] CalendarDay plusMonths(int months) const;
  // true while the year lies in 1900..2100.
  [[nodiscard]] bool inRange() const;

  friend auto operator<=>(const CalendarDay&, const CalendarDay&) = default;
};

}  // namespace orbilo::calendar
