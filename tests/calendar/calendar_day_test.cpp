// The day value: its two texts, its weekday, counting days, and the bounds
// of the valid years.
#include "calendar/calendar_day.h"

#include <gtest/gtest.h>

#include "calendar/date_calc.h"

namespace orbilo::calendar {
namespace {

// One day in both text forms: sort is YYYYMMDD without separators, date is DD.MM.YYYY. Both must
// name the same day, since the test compares what is read from each.
struct DayCase {
  const char* sort;
  const char* date;
  int weekday;  // 0 = Monday
};

TEST(CalendarDay, ReadsAndWritesBothTexts) {
  const DayCase cases[] = {
      {"19000101", "01.01.1900", 0},  // first valid day, a Monday
      {"21001231", "31.12.2100", 4},  // last valid day, a Friday
      {"20000229", "29.02.2000", 1},  // leap day of a century divisible by 400
      {"20240229", "29.02.2024", 3}, {"20271231", "31.12.2027", 4}, {"20270104", "04.01.2027", 0},
      {"20121231", "31.12.2012", 0}, {"19940430", "30.04.1994", 5},
  };
  // Each text is read by its own parser and written back by the other value, so a swapped day and
  // month in either direction shows up. The ASSERTs come first because the optionals are
  // dereferenced below them.
  for (const auto& c : cases) {
    const auto fromSort = CalendarDay::fromSortText(c.sort);
    const auto fromDate = CalendarDay::fromDateText(c.date);
    ASSERT_TRUE(fromSort) << c.sort;
    ASSERT_TRUE(fromDate) << c.date;
    EXPECT_EQ(*fromSort, *fromDate) << c.sort;
    EXPECT_EQ(fromSort->dateText(), c.date);
    EXPECT_EQ(fromDate->sortText(), c.sort);
    EXPECT_EQ(fromSort->weekday(), c.weekday) << c.sort;
    DateCalc calc;
    EXPECT_EQ(calc.parse(c.date), c.weekday) << "same weekday as the calculator: " << c.date;
  }
}

TEST(CalendarDay, RefusesTextsThatNameNoDay) {
  // Seven and nine digits fail on length. The entries with a blank, sign, dash or letter are eight
  // characters long, so only a check of each character refuses them; a lenient number conversion
  // could let " 2027010" or "+2027010" through.
  const char* sorts[] = {"",         "2027010",  "202701011", "18991231", "21010101", "20270001",
                         "20271301", "20270100", "20270132",  "20270431", "19000229", "21000229",
                         "20230229", "2027-101", " 2027010",  "2027010a", "+2027010"};
  for (const char* s : sorts) EXPECT_FALSE(CalendarDay::fromSortText(s)) << '"' << s << '"';
  const char* dates[] = {"",           "1.1.2027",   "01.01.27",   "01-01-2027", "01.01.2027 ",
                         "31.12.1899", "01.01.2101", "00.01.2027", "01.00.2027", "32.01.2027",
                         "31.04.2027", "29.02.1900", "29.02.2023", "30.02.2024", " 1.01.2027",
                         "01.01.+027", "0a.01.2027", "01.01.2027x"};
  for (const char* d : dates) EXPECT_FALSE(CalendarDay::fromDateText(d)) << '"' << d << '"';
}

TEST(CalendarDay, OfChecksTheThreeNumbers) {
  // The arguments run day, month, year, while the braces of CalendarDay run year, month, day.
  EXPECT_EQ(CalendarDay::of(29, 2, 2024), (CalendarDay{2024, 2, 29}));
  // 2100 is a valid year but no leap year: divisible by 100, not by 400.
  EXPECT_FALSE(CalendarDay::of(29, 2, 2100));
  EXPECT_FALSE(CalendarDay::of(1, 13, 2027));
  EXPECT_FALSE(CalendarDay::of(0, 1, 2027));
  EXPECT_FALSE(CalendarDay::of(1, 1, 1899));
}

// The long step checks the leap years: 1900 to 2000 is 100 * 365 + 24 = 36524 days, as 1900 has no
// leap day, and 2000 itself has 366.
TEST(CalendarDay, PlusDaysCrossesMonthAndYearEnds) {
  const struct {
    const char* from;
    int days;
    const char* to;
  } cases[] = {
      {"20270131", 1, "20270201"},  {"20270228", 1, "20270301"},     {"20240228", 1, "20240229"},
      {"20240229", 1, "20240301"},  {"20271231", 1, "20280101"},     {"20280101", -1, "20271231"},
      {"20240301", -1, "20240229"}, {"21001228", 3, "21001231"},     {"20270104", 0, "20270104"},
      {"20270104", 7, "20270111"},  {"19000101", 36524, "20000101"}, {"20000101", 366, "20010101"},
  };
  for (const auto& c : cases) {
    const auto day = CalendarDay::fromSortText(c.from);
    ASSERT_TRUE(day) << c.from;
    EXPECT_EQ(day->plusDays(c.days).sortText(), c.to) << c.from << " + " << c.days;
  }
}

// The month is counted first, then the day is cut to that month's length: 31 May 2027 less 13
// months is April 2026, so the 30th. The result may leave the valid years, as 18991215 does.
TEST(CalendarDay, PlusMonthsKeepsTheDayOrTakesTheMonthsLast) {
  const struct {
    const char* from;
    int months;
    const char* to;
  } cases[] = {
      {"20270115", 1, "20270215"},  {"20270131", 1, "20270228"}, {"20240131", 1, "20240229"},
      {"20240229", 12, "20250228"}, {"20271231", 1, "20280131"}, {"20280131", -1, "20271231"},
      {"20270331", -1, "20270228"}, {"20270104", 0, "20270104"}, {"20270531", -13, "20260430"},
      {"19000115", -1, "18991215"}, {"21001231", 1, "21010131"}, {"20270104", 24, "20290104"},
  };
  for (const auto& c : cases) {
    const auto day = CalendarDay::fromSortText(c.from);
    ASSERT_TRUE(day) << c.from;
    EXPECT_EQ(day->plusMonths(c.months).sortText(), c.to) << c.from << " + " << c.months;
  }
}

// Day arithmetic neither clamps nor refuses at the bounds, so a caller that needs a valid day has
// to ask inRange() afterwards. A day outside still counts correctly back into the range.
TEST(CalendarDay, PlusDaysMayLeaveTheValidYears) {
  const CalendarDay last{2100, 12, 31};
  const CalendarDay after = last.plusDays(1);
  EXPECT_EQ(after, (CalendarDay{2101, 1, 1}));
  EXPECT_FALSE(after.inRange());
  EXPECT_TRUE(last.inRange());
  const CalendarDay before = CalendarDay{1900, 1, 1}.plusDays(-1);
  EXPECT_EQ(before.sortText(), "18991231");
  EXPECT_FALSE(before.inRange());
  EXPECT_EQ(before.plusDays(1), (CalendarDay{1900, 1, 1}));
}

TEST(CalendarDay, WeekdaysRunOnOverAWholeCentury) {
  CalendarDay day{1900, 1, 1};
  // 36600 steps from 1 January 1900 end on 17 March 2000, past the leap day of 2000 and still
  // within the years that fromSortText accepts.
  for (int i = 0; i < 36600; ++i) {
    ASSERT_EQ(day.weekday(), i % 7) << day.sortText();
    const CalendarDay next = day.plusDays(1);
    ASSERT_LT(day, next);
    // An empty optional is unequal to any day, so a refused text fails here too.
    ASSERT_EQ(CalendarDay::fromSortText(next.sortText()), next) << next.sortText();
    day = next;
  }
}

}  // namespace
}  // namespace orbilo::calendar
