#include "appointments/ical/ics_days.h"

#include <algorithm>
#include <cstdio>

#include "calendar/date_calc.h"

namespace orbilo::appointments::ical {
namespace {

namespace chr = std::chrono;

bool allDigits(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct Ymd {
  int year, month, day;
};

Ymd ymdOf(Day d) {
  const chr::year_month_day ymd(d);
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

}  // namespace

std::optional<Day> dayOfSortText(const std::string& sort) {
  if (sort.size() != 8 || !allDigits(sort)) return std::nullopt;
  const chr::year_month_day ymd{chr::year(std::stoi(sort.substr(0, 4))),
                                chr::month(static_cast<unsigned>(std::stoi(sort.substr(4, 2)))),
                                chr::day(static_cast<unsigned>(std::stoi(sort.substr(6, 2))))};
  if (!ymd.ok()) return std::nullopt;
  return Day(ymd);
}

Day dayOf(int year, int month, int day) {
  return Day(chr::year_month_day{chr::year(year), chr::month(static_cast<unsigned>(month)),
                                 chr::day(static_cast<unsigned>(day))});
}

std::string sortTextOf(Day day) {
  const Ymd y = ymdOf(day);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", y.year, y.month, y.day);
  return buf;
}

std::string dateTextOf(Day day) {
  const Ymd y = ymdOf(day);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", y.day, y.month, y.year);
  return buf;
}

int weekdayOf(Day day) { return static_cast<int>((chr::weekday(day).c_encoding() + 6) % 7); }

bool inCalendarYears(Day day) {
  const int year = ymdOf(day).year;
  return year >= calendar::DateCalc::firstYear && year <= calendar::DateCalc::lastYear;
}

std::optional<int> minutesOfClockText(const std::string& text) {
  const auto dot = text.find_first_of(".:");
  if (dot == std::string::npos || dot == 0 || dot > 2 || text.size() != dot + 3) return std::nullopt;
  const std::string hours = text.substr(0, dot), minutes = text.substr(dot + 1);
  if (!allDigits(hours) || !allDigits(minutes)) return std::nullopt;
  const int h = std::stoi(hours), m = std::stoi(minutes);
  if (h > 24 || m > 59) return std::nullopt;
  return h * 60 + m;
}

std::string clockTextOf(int minutes) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d.%02d", minutes / 60 % 100, minutes % 60);
  return buf;
}

std::optional<DatedKey> datedKeyOf(const std::string& key) {
  if (key.size() < 13 || !dayOfSortText(key.substr(0, 8)) || !allDigits(key.substr(8, 4)))
    return std::nullopt;
  DatedKey k;
  k.day = key.substr(0, 8);
  k.object = std::stoi(key.substr(8, 4));
  k.note = key.back() == 'N';
  k.label = key.substr(12, key.size() - 12 - (k.note ? 1 : 0));
  return k;
}

Moment Moment::of(long long total) {
  long long d = total / 1440, m = total % 1440;
  if (m < 0) {
    m += 1440;
    --d;
  }
  return {Day(chr::days(d)), static_cast<int>(m)};
}

}  // namespace orbilo::appointments::ical
