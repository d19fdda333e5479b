// The fifteen holidays of a year.
//
// Slots are filled in a fixed order and then sorted by date with a stable
// sort, so that holidays on the same day keep the slot order (Maifeiertag
// before Christi Himmelfahrt on 01.05.2008). Callers look a day up by
// comparing its date text with holidayTexts.

#include <algorithm>
#include <array>
#include <string>

#include "calendar/date_calc.h"
#include "calendar/text_fields.h"

namespace orbilo::calendar {
namespace {

// clang-format off
enum Slot {
  // The values index slotNames and, until the sort in computeHolidays, the holidays array, so a
  // change of order here needs the same change in slotNames.
  neujahr, maifeiertag, muttertag, karfreitag, ostersonntag, ostermontag, himmelfahrt,
  pfingstsonntag, pfingstmontag, fronleichnam, einheit, allerheiligen, bussUndBettag,
  weihnacht1, weihnacht2
};
// clang-format on

struct FixedSlot {
  Slot slot;
  int day;
  int month;
};

// clang-format off
constexpr std::array<std::string_view, DateCalc::holidayCount> slotNames = {
    "Neujahr",          "Maifeiertag",    "Muttertag",     "Karfreitag",
    "Ostersonntag",     "Ostermontag",    "Christi Himmelfahrt", "Pfingstsonntag",
    "Pfingstmontag",    "Fronleichnam",   "Tag d. d. Einheit",   "Allerheiligen",
    "Buss- und Bettag", "1. Weihnachtsfeiertag", "2. Weihnachtsfeiertag"};
// clang-format on

constexpr std::array<FixedSlot, 6> fixedSlots = {{{neujahr, 1, 1},
                                                  {maifeiertag, 1, 5},
                                                  {einheit, 3, 10},
                                                  {allerheiligen, 1, 11},
                                                  {weihnacht1, 25, 12},
                                                  {weihnacht2, 26, 12}}};

// Offsets from Easter Sunday of the feasts that hang on it.
struct MovableSlot {
  Slot slot;
  int fromEaster;
};

constexpr std::array<MovableSlot, 7> movableSlots = {{{karfreitag, -2},
                                                      {ostersonntag, 0},
                                                      {ostermontag, 1},
                                                      {himmelfahrt, 39},
                                                      {pfingstsonntag, 49},
                                                      {pfingstmontag, 50},
                                                      {fronleichnam, 60}}};

// Going through the day of the year lets setDayOfYear handle month ends and leap days; the year it
// arrives at is dropped.
void setSlot(HolidayEntry& entry, int year, int dayOfYear) {
  DateCalc walk;
  walk.setDayOfYear(year, dayOfYear);
  entry.day = static_cast<std::uint8_t>(walk.day);
  entry.month = static_cast<std::uint8_t>(walk.month);
}

// compose sets weekday from its arguments alone, 0 for Monday to 6 for Sunday, and the local probe
// keeps the caller's fields untouched.
int weekdayOf(int day, int month, int year) {
  DateCalc probe;
  probe.compose(day, month, year);
  return probe.weekday;
}

// Gives the Wednesday that falls on 16 to 22 November. In 2024 the 1st is a Friday, so w is 4 and
// the result is 24 - 4 = 20.
int bussUndBettagDay(int year) {
  const int w = weekdayOf(1, 11, year);
  return w <= 1 ? 17 - w : 24 - w;
}

// Takes the second Sunday in May, or the first when the second is Pentecost. In 2008 both fall on
// day 132 (11 May), so the result is day 125 (4 May).
int muttertagDayOfYear(int year, int pentecost) {
  int first = 1;
  while (weekdayOf(first, 5, year) != 6) ++first;
  const int second = DateCalc::dayOfYear(first, 5, year) + 7;
  return second == pentecost ? second - 7 : second;
}

}  // namespace

// x is the Sunday counted as a day of April, from -9 to 26, and values below 1 run back into
// March. For 2008, d is 1 and e is 0, so x is -8 and Easter is 23 March, day 83. The two special
// cases move the date back exactly one week, so it stays a Sunday and never falls after 25 April.
int DateCalc::easterDayOfYear(int y) {
  const int n = y / 100 - y / 400 + 4;
  const int m = n - y / 300 + 11;
  const int d = (19 * (y % 19) + m) % 30;
  const int e = (2 * (y % 4) + 4 * y + 6 * d + n) % 7;
  const int x = d + e - 9;
  if (x < 1) return dayOfYear(x + 31, 3, y);
  if (x == 26) return dayOfYear(19, 4, y);
  if (d == 28 && x == 25 && (11 * (m + 1)) % 30 < 19) return dayOfYear(18, 4, y);
  return dayOfYear(x, 4, y);
}

void DateCalc::computeHolidays(int y) {
  for (int i = 0; i < holidayCount; ++i) {
    holidays[i] = HolidayEntry{};
    copyField(holidays[i].name, slotNames[static_cast<std::size_t>(i)]);
  }
  for (const FixedSlot& f : fixedSlots) {
    holidays[f.slot].day = static_cast<std::uint8_t>(f.day);
    holidays[f.slot].month = static_cast<std::uint8_t>(f.month);
  }
  const int easter = easterDayOfYear(y);
  for (const MovableSlot& s : movableSlots) setSlot(holidays[s.slot], y, easter + s.fromEaster);
  holidays[bussUndBettag].day = static_cast<std::uint8_t>(bussUndBettagDay(y));
  holidays[bussUndBettag].month = 11;
  // The 49 must match the pfingstsonntag offset in movableSlots.
  setSlot(holidays[muttertag], y, muttertagDayOfYear(y, easter + 49));

  // From here on a Slot value no longer finds its entry, so all access by slot has to come before
  // the sort.
  std::stable_sort(std::begin(holidays), std::end(holidays),
                   [y](const HolidayEntry& a, const HolidayEntry& b) {
                     return dayOfYear(a.day, a.month, y) < dayOfYear(b.day, b.month, y);
                   });
  // The texts are written after the sort so that holidayTexts[i] and holidays[i] describe the same
  // holiday.
  for (int i = 0; i < holidayCount; ++i) {
    DateCalc format;
    format.compose(holidays[i].day, holidays[i].month, y);
    copyField(holidayTexts[i], format.textView());
  }
}

int DateCalc::findHoliday(std::string_view dateText) const {
  // An empty text would match the empty entries of a table never computed.
  if (dateText.empty()) return -1;
  for (int i = 0; i < holidayCount; ++i) {
    if (fieldView(holidayTexts[i]) == dateText) return i;
  }
  return -1;
}

// An index out of range, such as the -1 from findHoliday, gives an empty view. Otherwise the view
// points into this instance and its characters change with the next computeHolidays.
std::string_view DateCalc::holidayText(int i) const {
  return i >= 0 && i < holidayCount ? fieldView(holidayTexts[i]) : std::string_view{};
}

std::string_view DateCalc::holidayName(int i) const {
  return i >= 0 && i < holidayCount ? fieldView(holidays[i].name) : std::string_view{};
}

}  // namespace orbilo::calendar
