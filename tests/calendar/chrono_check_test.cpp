// Every day from 1900 to 2100 against the <chrono> calendar, which shares
// no code with the date calculator: weekday, day number, day of the year,
// the week number and the day-by-day walk must all agree.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "calendar/date_calc.h"

using orbilo::calendar::DateCalc;
namespace chr = std::chrono;

namespace {

// Walks the days from 1900 to 2100 as chrono sys_days and compares the date calculator with each
// of them. The shared fixture supplies the range and the origin of the day numbers; this helper
// turns a chrono date into the dd.mm.yyyy text that the calculator parses and prints. Assertions
// stop a test at the first day that differs.
std::string dateTextOf(const chr::year_month_day& ymd) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02u.%02u.%04d", static_cast<unsigned>(ymd.day()),
                static_cast<unsigned>(ymd.month()), static_cast<int>(ymd.year()));
  return buffer;
}

class EveryDay : public ::testing::Test {
 protected:
  const chr::sys_days first{chr::year{1900} / chr::January / 1};
  const chr::sys_days last{chr::year{2100} / chr::December / 31};
  // Day number 0 is 01.01.0001, a Monday, so a day number modulo 7 is also the weekday with Monday
  // as 0.
  const chr::sys_days dayZero{chr::year{1} / chr::January / 1};
};

TEST_F(EveryDay, WeekdayAndDayNumberMatchChrono) {
  int checked = 0;
  for (chr::sys_days day = first; day <= last; day += chr::days{1}) {
    const chr::year_month_day ymd{day};
    const std::string text = dateTextOf(ymd);
    // The ISO encoding runs from 1 for Monday to 7 for Sunday, the calculator's from 0 to 6.
    const int mondayFirst = static_cast<int>(chr::weekday{day}.iso_encoding()) - 1;
    DateCalc d;
    ASSERT_EQ(d.parse(text), mondayFirst) << text;
    ASSERT_EQ(d.textView(), text);
    ASSERT_EQ(d.compose(d.day, d.month, d.year), (day - dayZero).count()) << text;
    ASSERT_EQ(d.dayNumber(), (day - dayZero).count()) << text;
    const chr::sys_days newYear{ymd.year() / chr::January / 1};
    ASSERT_EQ(DateCalc::dayOfYear(d.day, d.month, d.year), (day - newYear).count() + 1) << text;
    ++checked;
  }
  // 201 years of 365 days make 73365, plus 49 leap days, as 1900 and 2100 have none.
  EXPECT_EQ(checked, 73414);
}

// The week of a day counted from the Monday on or before 1 January.
TEST_F(EveryDay, WeekNumberIsTheMondayWeekHolding1January) {
  for (chr::sys_days day = first; day <= last; day += chr::days{1}) {
    const chr::year_month_day ymd{day};
    const chr::sys_days newYear{ymd.year() / chr::January / 1};
    // 1 January 1994 is a Saturday, encoded 6, so week 1 starts five days earlier on 27.12.1993
    // and 03.01.1994 opens week 2.
    const chr::sys_days firstMonday = newYear - chr::days{chr::weekday{newYear}.iso_encoding() - 1};
    const int expected = static_cast<int>((day - firstMonday).count() / 7) + 1;
    ASSERT_EQ(DateCalc::weekNumber(dateTextOf(ymd)), expected) << dateTextOf(ymd);
  }
}

TEST_F(EveryDay, ShiftingByOneDayWalksTheCalendar) {
  DateCalc d;
  // One calculator is carried through the whole walk, so each step starts from the state the
  // previous shift left.
  ASSERT_EQ(d.parse("01.01.1900"), 0);
  for (chr::sys_days day = first + chr::days{1}; day <= last; day += chr::days{1}) {
    const std::string text = dateTextOf(chr::year_month_day{day});
    ASSERT_EQ(d.shiftDays(1), static_cast<int>(chr::weekday{day}.iso_encoding()) - 1) << text;
    ASSERT_EQ(d.textView(), text);
  }
}

TEST_F(EveryDay, SetDayOfYearFromAFixedYearReachesEveryDay) {
  const chr::sys_days origin{chr::year{2000} / chr::January / 1};
  for (chr::sys_days day = first; day <= last; day += chr::days{1}) {
    DateCalc d;
    // The argument leaves the year 2000 in both directions: 31.12.1999 is day 0 and 01.01.1900 is
    // day -36523.
    d.setDayOfYear(2000, static_cast<int>((day - origin).count()) + 1);
    const chr::year_month_day ymd{day};
    ASSERT_EQ(d.year, static_cast<int>(ymd.year()));
    ASSERT_EQ(d.month, static_cast<int>(static_cast<unsigned>(ymd.month())));
    ASSERT_EQ(d.day, static_cast<int>(static_cast<unsigned>(ymd.day())));
  }
}

}  // namespace
