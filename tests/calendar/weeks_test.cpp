// Week numbers, the range test and the weekly series of fixed appointments.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "calendar/date_calc.h"
#include "calendar/week_rule.h"
#include "tests/calendar/date_calc_state.h"

using orbilo::calendar::DateCalc;

namespace {

TEST(WeekNumber, NotIsoWeeks) {
  const struct {
    const char* date;
    int week;
  } cases[] = {
      {"01.01.2000", 1},  {"02.01.2000", 1},  {"03.01.2000", 2},  {"31.12.2000", 53},
      {"31.12.1972", 53}, {"01.01.2012", 1},  {"02.01.2012", 2},  {"31.12.2012", 54},
      {"01.01.1900", 1},  {"07.01.1900", 1},  {"08.01.1900", 2},  {"31.12.1994", 53},
      {"29.12.1997", 53}, {"31.04.1994", 18}, {"01.05.1994", 18}, {"02.05.1994", 19},
  };
  for (const auto& c : cases) EXPECT_EQ(DateCalc::weekNumber(c.date), c.week) << c.date;
}

// No real date has week 0, so 0 can serve as the error result for empty text, a day that does not
// exist, a year above 2100 and text that is no date.
TEST(WeekNumber, InvalidDateGivesZero) {
  for (const char* bad : {"", "30.02.1996", "01.01.2101", "Montag"}) {
    EXPECT_EQ(DateCalc::weekNumber(bad), 0) << bad;
  }
}

// The week functions are called here through an object that already holds a date. They must leave
// that date as it was, which the copy taken before the calls proves.
TEST(WeekNumber, LeavesTheSharedCalculatorAlone) {
  DateCalc shared;
  ASSERT_EQ(shared.parse("15.06.1994"), 2);
  const DateCalc before = shared;
  EXPECT_EQ(shared.weekNumber("31.12.2012"), 54);
  EXPECT_EQ(shared.weekNumberInRange("20120101", "20121231", "31.12.2012"), 54);
  EXPECT_TRUE(shared.isOnWeeklySeries("19940302", "07.03.1994", 1));
  EXPECT_TRUE(orbilo::testing::sameState(before, shared));
}

// The result is the week number when the date lies inside the bounds and 0 otherwise, so it
// doubles as a yes or no. Bounds in the wrong order form an empty range, and an empty lower bound
// excludes nothing here.
TEST(WeekNumberInRange, BoundsAreInclusive) {
  const struct {
    const char* lower;
    const char* upper;
    const char* date;
    int result;
  } cases[] = {
      {"19940101", "19941231", "15.06.1995", 0},
      {"19940101", "19941231", "01.01.1994", 1},
      {"19940101", "19941231", "31.12.1994", 53},
      {"19940101", "19941231", "31.12.1993", 0},
      {"19940615", "19940615", "15.06.1994", 25},
      {"19940616", "19940615", "15.06.1994", 0},
      {"19940101", "19941231", "32.01.1994", 0},
      {"", "99999999", "15.06.1994", 25},
      // The date's number is its sort text as typed: 31.04. stays 19940431.
      {"19940501", "19941231", "31.04.1994", 0},
      {"19940431", "19940431", "31.04.1994", 18},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateCalc::weekNumberInRange(c.lower, c.upper, c.date), c.result)
        << c.lower << ".." << c.upper << " " << c.date;
  }
}

// Whole weeks are compared, not days: 02.03.1994 is a Wednesday, yet Monday 28.02. belongs to the
// series because it lies in the same week. With step 2 the following week (07.03.) is off and the
// one after it (14.03.) is on. A step below 1 or an unreadable start or date is never on the
// series.
TEST(WeeklySeries, ExamplesFromTheCalendar) {
  const struct {
    const char* start;
    const char* date;
    int step;
    bool on;
  } cases[] = {
      {"19940302", "07.03.1994", 1, true},  {"19940302", "07.03.1994", 2, false},
      {"19940302", "14.03.1994", 2, true},  {"19940302", "28.02.1994", 1, true},
      {"19940302", "02.03.1994", 4, true},  {"19940302", "30.03.1994", 4, true},
      {"19940302", "23.03.1994", 4, false}, {"19940302", "21.02.1994", 1, false},
      {"19941228", "04.01.1995", 1, true},  {"19941228", "11.01.1995", 2, true},
      {"19940302", "07.03.1994", 0, false}, {"19940302", "07.03.1994", -1, false},
      {"1994030", "07.03.1994", 1, false},  {"19940302", "xx", 1, false},
      {"19940302", "31.04.1994", 1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateCalc::isOnWeeklySeries(c.start, c.date, c.step), c.on)
        << c.start << " " << c.date << " step " << c.step;
  }
}

// The series as the rule states it: step the candidate week by week with the
// day-of-year walk and compare sort-text numbers.
bool seriesByStepping(const std::string& startSort, const std::string& dateText, int step) {
  // The start arrives as sort text, but parse takes the dd.mm.yyyy form, so it is converted first.
  std::string startText;
  DateCalc::sortTextToText(startText, startSort);
  DateCalc start;
  DateCalc date;
  // A negative result from parse means the text is no date; such a pair is on no series.
  if (start.parse(startText) < 0 || date.parse(dateText) < 0) return false;
  // As yyyymmdd numbers the dates sort in calendar order, so the loop below can stop as soon as it
  // has passed the target.
  const long target = std::stol(std::string(date.sortTextView()));
  // Every date here lies in 1995..1996, so no shift leaves 1900..2100.
  DateCalc candidate = start;
  (void)candidate.shiftDays(date.weekday - start.weekday);
  // The candidate now has the weekday of the date but still lies in the week of the start. From
  // there it moves on by whole steps, so it either meets the target or passes it. This ends only
  // for a step of at least 1, which the caller below keeps to.
  for (;;) {
    const long value = std::stol(std::string(candidate.sortTextView()));
    if (value == target) return true;
    if (value > target) return false;
    (void)candidate.shiftDays(step * 7);
  }
}

// Nine starts, three days apart, cover all weekdays and run from 20.12.1995 to 13.01.1996. The 120
// dates for each run from 01.12.1995 to 29.03.1996, so the comparison includes dates before the
// start, the turn of the year and 29.02.1996.
TEST(WeeklySeries, AgreesWithSteppingWeekByWeek) {
  DateCalc start;
  ASSERT_GE(start.parse("20.12.1995"), 0);
  // The shifts stay in 1995..1996, far inside 1900..2100.
  for (int s = 0; s < 9; ++s, (void)start.shiftDays(3)) {
    const std::string startSort(start.sortTextView());
    DateCalc date;
    ASSERT_GE(date.parse("01.12.1995"), 0);
    for (int i = 0; i < 120; ++i, (void)date.shiftDays(1)) {
      for (int step = 1; step <= 4; ++step) {
        const std::string text(date.textView());
        // An assertion that stops at the first mismatch keeps one mistake from being reported for
        // thousands of the 4320 combinations.
        ASSERT_EQ(DateCalc::isOnWeeklySeries(startSort, text, step), seriesByStepping(startSort, text, step))
            << startSort << " " << text << " step " << step;
      }
    }
  }
}

}  // namespace

namespace week_rule_tests {

using orbilo::calendar::weekNumberFor;
using orbilo::calendar::WeekRule;

// Under ISO 8601 a week belongs to the year that holds its Thursday. Friday 01.01.2021 is
// therefore still in week 53 of 2020, and Tuesday 31.12.2024 is already in week 1 of 2025. Only
// the week number is returned, so a caller who also shows a year must work out which year it
// belongs to.
TEST(WeekNumberFor, IsoWeeksCarryAcrossTheYearEnd) {
  const struct {
    const char* date;
    int iso;
  } cases[] = {
      {"01.01.2021", 53}, {"31.12.2020", 53}, {"31.12.2024", 1}, {"29.12.2025", 1},  {"01.01.2026", 1},
      {"28.12.2026", 53}, {"03.01.2027", 53}, {"04.01.2027", 1}, {"01.01.2005", 53}, {"31.12.2004", 53},
      {"01.01.2016", 53}, {"31.12.2012", 1},  {"01.01.1900", 1}, {"31.12.2100", 52},
  };
  for (const auto& c : cases) EXPECT_EQ(weekNumberFor(c.date, WeekRule::Iso8601), c.iso) << c.date;
}

// Both functions must agree on this rule, including on 31.12.2012 with its week 54, where the ISO
// rule gives 1.
TEST(WeekNumberFor, FirstJanuaryRuleIsTheCalculatorsWeek) {
  for (const char* date :
       {"01.01.2000", "03.01.2000", "31.12.2012", "31.12.2000", "01.01.2021", "15.06.1994"}) {
    EXPECT_EQ(weekNumberFor(date, WeekRule::FirstJanuary), DateCalc::weekNumber(date)) << date;
  }
}

TEST(WeekNumberFor, RefusesWhatIsNoDate) {
  for (auto rule : {WeekRule::FirstJanuary, WeekRule::Iso8601}) {
    EXPECT_EQ(weekNumberFor("30.02.1996", rule), 0);
    // Day, month and year as numbers are checked strictly: 31 April gives 0 here, although the
    // same day as text is accepted below.
    EXPECT_EQ(weekNumberFor(31, 4, 1994, rule), 0);
    EXPECT_EQ(weekNumberFor(1, 1, 2101, rule), 0);
    EXPECT_EQ(weekNumberFor(0, 1, 2000, rule), 0);
    // An accepted 31.04. text is read as the day it stands for, 01.05.
    EXPECT_EQ(weekNumberFor("31.04.1994", rule), weekNumberFor(1, 5, 1994, rule));
  }
}

}  // namespace week_rule_tests
