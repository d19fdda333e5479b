// The settable clock and today's date taken from a clock.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "calendar/clock_text.h"
#include "calendar/date_calc.h"
#include "calendar/date_clock.h"

using namespace orbilo::calendar;
using namespace std::chrono_literals;

namespace {

// Both directions of advance must carry through every field: five seconds after 1994-12-31
// 23:59:55 is midnight of the new year, and minus one second from 2000-01-01 returns to 1999. The
// two 24h cases differ only in leap year, so 28 February leads to the 29th in 1996 but to 1 March
// in 1995.
TEST(ManualClock, AdvancesAcrossDayMonthAndYearEnds) {
  const struct {
    LocalDateTime start;
    std::chrono::seconds by;
    LocalDateTime expected;
  } cases[] = {
      {{1994, 12, 31, 23, 59, 55}, 5s, {1995, 1, 1, 0, 0, 0}},
      {{1996, 2, 28, 12, 0, 0}, 24h, {1996, 2, 29, 12, 0, 0}},
      {{1995, 2, 28, 12, 0, 0}, 24h, {1995, 3, 1, 12, 0, 0}},
      {{2000, 1, 1, 0, 0, 0}, -1s, {1999, 12, 31, 23, 59, 59}},
      {{1994, 6, 15, 8, 45, 10}, 0s, {1994, 6, 15, 8, 45, 10}},
      {{1994, 6, 15, 8, 45, 10}, 10min, {1994, 6, 15, 8, 55, 10}},
  };
  for (const auto& c : cases) {
    ManualClock clock(c.start);
    clock.advance(c.by);
    EXPECT_EQ(clock.now(), c.expected) << c.by.count();
  }
}

TEST(ManualClock, TodayTextAndTimeFollowTheClock) {
  ManualClock clock({2008, 5, 1, 14, 5, 59});
  std::string today;
  // Weekdays count from Monday as 0, so Thursday, 1 May 2008, gives 3.
  EXPECT_EQ(DateCalc::todayText(clock, today), 3);
  EXPECT_EQ(today, "01.05.2008");
  // Seconds are dropped, not rounded: 14:05:59 stays 14.05.
  EXPECT_EQ(formatClockTime(currentClockTime(clock)), "14.05");
  clock.set({1899, 12, 31, 0, 0, 0});
  // A year before 1900 is refused, yet the text is still written.
  EXPECT_EQ(DateCalc::todayText(clock, today), DateCalc::badYear);
  EXPECT_EQ(today, "31.12.1899");
}

TEST(SystemClock, GivesARealDateAndTime) {
  SystemClock clock;
  const LocalDateTime now = clock.now();
  DateCalc d;
  std::string today;
  EXPECT_GE(DateCalc::todayText(clock, today), 0) << today;
  EXPECT_GE(now.hour, 0);
  EXPECT_LE(now.hour, 23);
  EXPECT_LE(now.minute, 59);
  EXPECT_GE(d.parse(today), 0);
  // parse moves a day beyond the month's end into the next month but keeps givenDay, so equality
  // rules out a date like 29.02.1995.
  EXPECT_EQ(d.day, d.givenDay) << "the system date is a real date";
}

}  // namespace
