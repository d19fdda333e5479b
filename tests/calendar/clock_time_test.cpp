// Clock times hours.minutes: the documented examples, the cases the literal
// floating-point rule got wrong, and every pair of clock times of a day
// against integer arithmetic.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

#include "calendar/clock_text.h"
#include "calendar/date_calc.h"

using orbilo::calendar::DateCalc;
using orbilo::calendar::formatClockTime;
using orbilo::calendar::readClockTime;

namespace {

// A clock time as the program gets one: the text of a field read back as a
// double (from_chars: the German runs must not read "8.45" as 8).
double clockTime(int minutes) {
  char buffer[32];
  const int n = std::snprintf(buffer, sizeof buffer, "%s%d.%02d", minutes < 0 ? "-" : "",
                              std::abs(minutes) / 60, std::abs(minutes) % 60);
  double value = 0.0;
  EXPECT_EQ(std::from_chars(buffer, buffer + n, value).ec, std::errc()) << buffer;
  return value;
}

std::string expectedText(int minutes) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%d.%02d", minutes < 0 ? "-" : "", std::abs(minutes) / 60,
                std::abs(minutes) % 60);
  return buffer;
}

TEST(ClockTime, DocumentedAndFormerlyWrongResults) {
  const struct {
    const char* op;
    double a, b;
    const char* printed;
  } cases[] = {
      {"add", 8.45, 0.30, "9.15"},   {"add", 23.30, 1.00, "24.30"}, {"diff", 8.00, 9.30, "1.30"},
      {"add", 0.03, 0.56, "0.59"},   {"diff", 8.45, 7.45, "-1.00"}, {"diff", 9.30, 8.00, "-1.30"},
      {"add", 0.59, 0.01, "1.00"},   {"add", 8.45, -0.50, "7.55"},  {"diff", 8.00, 8.00, "0.00"},
      {"diff", 0.01, 0.00, "-0.01"}, {"add", 17.00, 0.00, "17.00"}, {"add", -1.30, 1.30, "0.00"},
  };
  for (const auto& c : cases) {
    const double r =
        std::string(c.op) == "add" ? DateCalc::addTimes(c.a, c.b) : DateCalc::timeDifference(c.a, c.b);
    EXPECT_EQ(formatClockTime(r), c.printed) << c.op << " " << c.a << " " << c.b;
  }
}

// Labels, record texts and field texts all hold a full stop, whatever the
// locale (the German runs of this test check that it is not the C library's).
TEST(ClockText, IsReadAsTheFilesHoldIt) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {" 8.45", 8.45}, {"08.45", 8.45}, {"17.00", 17.0}, {".5", 0.5},   {"0.55", 0.55}, {"9.15 Uhr", 9.15},
      {"-1.30", -1.3}, {"+2.00", 2.0},  {"\t 3", 3.0},   {"8,45", 8.0}, {"", 0.0},      {"Thema", 0.0},
      {"-", 0.0},      {"+-1", 0.0},    {"1e400", 0.0},  {"nan", 0.0},  {"inf", 0.0},
  };
  for (const auto& c : cases) EXPECT_EQ(readClockTime(c.text), c.value) << '"' << c.text << '"';
  for (const double t : {0.55, 8.0, 17.23, 23.55, -1.3}) EXPECT_EQ(readClockTime(formatClockTime(t)), t) << t;
  EXPECT_EQ(formatClockTime(0.55), "0.55");
  EXPECT_EQ(formatClockTime(17.23), "17.23");
}

TEST(ClockTime, MinutesBothWays) {
  EXPECT_EQ(DateCalc::timeToMinutes(8.45), 525.0);
  EXPECT_EQ(DateCalc::timeToMinutes(-1.30), -90.0);
  EXPECT_EQ(DateCalc::timeToMinutes(0.0), 0.0);
  EXPECT_EQ(formatClockTime(DateCalc::minutesToTime(-90)), "-1.30");
  EXPECT_EQ(formatClockTime(DateCalc::minutesToTime(59.6)), "1.00");
  EXPECT_EQ(formatClockTime(DateCalc::minutesToTime(-0.2)), "0.00");
  EXPECT_EQ(formatClockTime(DateCalc::minutesToTime(1439)), "23.59");
}

TEST(ClockTime, NonFiniteAndAbsurdInputCountsAsZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(DateCalc::timeToMinutes(nan), 0.0);
  EXPECT_EQ(DateCalc::timeToMinutes(-inf), 0.0);
  EXPECT_EQ(DateCalc::timeToMinutes(1e300), 0.0);
  EXPECT_EQ(formatClockTime(DateCalc::minutesToTime(inf)), "0.00");
  EXPECT_EQ(formatClockTime(DateCalc::addTimes(nan, 1.00)), "1.00");
}

TEST(ClockTime, RoundTripsOfLateMinutesForLargeHours) {
  for (int h = 0; h <= 100000; h += 7) {
    for (int m : {0, 1, 30, 58, 59}) {
      const int minutes = h * 60 + m;
      const double t = clockTime(minutes);
      ASSERT_EQ(DateCalc::timeToMinutes(t), minutes) << expectedText(minutes);
      ASSERT_EQ(formatClockTime(DateCalc::minutesToTime(minutes)), expectedText(minutes));
      ASSERT_EQ(formatClockTime(DateCalc::minutesToTime(-minutes)), expectedText(-minutes));
    }
  }
}

TEST(ClockTime, EveryPairOfTheDayAddsAndSubtractsExactly) {
  constexpr int dayMinutes = 24 * 60;
  double times[dayMinutes + 1];
  for (int m = 0; m <= dayMinutes; ++m) times[m] = clockTime(m);
  for (int a = 0; a <= dayMinutes; ++a) {
    for (int b = 0; b <= dayMinutes; ++b) {
      ASSERT_EQ(DateCalc::timeToMinutes(DateCalc::addTimes(times[a], times[b])), a + b)
          << expectedText(a) << " + " << expectedText(b);
      ASSERT_EQ(DateCalc::timeToMinutes(DateCalc::timeDifference(times[a], times[b])), b - a)
          << expectedText(b) << " - " << expectedText(a);
    }
  }
}

// The printed form, checked for every sum and difference with one operand
// fixed per row: printing is where the old rounding faults became visible.
TEST(ClockTime, EveryResultOfTheDayPrintsAsIntegerArithmeticSays) {
  constexpr int dayMinutes = 24 * 60;
  for (int a = 0; a <= dayMinutes; a += 7) {
    for (int b = 0; b <= dayMinutes; ++b) {
      ASSERT_EQ(formatClockTime(DateCalc::addTimes(clockTime(a), clockTime(b))), expectedText(a + b));
      ASSERT_EQ(formatClockTime(DateCalc::timeDifference(clockTime(a), clockTime(b))), expectedText(b - a));
    }
  }
}

}  // namespace
