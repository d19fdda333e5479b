// Reading date texts, normalisation of accepted non-dates, and the
// day-of-year walk.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "calendar/date_calc.h"
#include "tests/calendar/date_calc_state.h"

using orbilo::calendar::DateCalc;

namespace {

struct ParseCase {
  const char* input;
  int result;
  const char* text;  // normalised date text on success
  const char* sort;  // sort text on success
};

const ParseCase parseCases[] = {
    {"29.02.1996", 3, "29.02.1996", "19960229"},
    {"29.02.1995", 2, "01.03.1995", "19950229"},
    {"31.04.1994", 6, "01.05.1994", "19940431"},
    {"01.01.1900", 0, "01.01.1900", "19000101"},
    {"01.01.2000", 5, "01.01.2000", "20000101"},
    {"31.12.2100", 4, "31.12.2100", "21001231"},
    {"03.10.1994", 0, "03.10.1994", "19941003"},
    {"30.02.1996", DateCalc::badDayOrMonth, nullptr, nullptr},
    {"00.05.1994", DateCalc::badDayOrMonth, nullptr, nullptr},
    {"12.13.1994", DateCalc::badDayOrMonth, nullptr, nullptr},
    {"32.01.1994", DateCalc::badDayOrMonth, nullptr, nullptr},
    {"01.00.1994", DateCalc::badDayOrMonth, nullptr, nullptr},
    {"01.01.1899", DateCalc::badYear, nullptr, nullptr},
    {"01.01.2101", DateCalc::badYear, nullptr, nullptr},
    // The day and month are checked before the year.
    {"00.00.1800", DateCalc::badDayOrMonth, nullptr, nullptr},
    // Separators are not examined.
    {"03x10/1994", 0, "03.10.1994", "19941003"},
};

TEST(Parse, EdgeCasesOfTheDateText) {
  for (const ParseCase& c : parseCases) {
    DateCalc d;
    EXPECT_EQ(d.parse(c.input), c.result) << c.input;
    if (c.result < 0) continue;
    EXPECT_EQ(d.weekday, c.result) << c.input;
    EXPECT_EQ(d.textView(), c.text) << c.input;
    EXPECT_EQ(d.sortTextView(), c.sort) << c.input;
  }
}

TEST(Parse, KeepsGivenNumbersButNormalisesTheCurrentDate) {
  DateCalc d;
  ASSERT_EQ(d.parse("29.02.1995"), 2);
  EXPECT_EQ(d.givenDay, 29);
  EXPECT_EQ(d.givenMonth, 2);
  EXPECT_EQ(d.givenYear, 1995);
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(d.month, 3);
  EXPECT_EQ(d.year, 1995);
}

TEST(Parse, FailureChangesNothing) {
  DateCalc d;
  ASSERT_EQ(d.parse("15.06.1994"), 2);
  const DateCalc before = d;
  for (const char* bad : {"30.02.1996", "01.01.2101", "", "xx"}) {
    EXPECT_LT(d.parse(bad), 0) << bad;
    EXPECT_TRUE(orbilo::testing::sameState(before, d)) << bad;
  }
}

// Any text at all: the conversion takes leading blanks and a sign and stops
// at the first non-digit, and nothing past the end of the text is read (the
// views below are cut out of a longer buffer that would parse as a date).
TEST(Parse, AnyTextIsSafe) {
  const std::string backing = "01.01.1994";
  const struct {
    std::string_view input;
    int result;
  } cases[] = {
      {std::string_view(), DateCalc::badDayOrMonth},
      // Empty, yet pointing at a date: nothing past the end may be read.
      {std::string_view(backing.data(), 0),  // NOLINT(bugprone-string-constructor)
       DateCalc::badDayOrMonth},
      {std::string_view(backing.data(), 2), DateCalc::badDayOrMonth},
      {std::string_view(backing.data(), 5), DateCalc::badYear},
      {std::string_view(backing.data(), 9), DateCalc::badYear},
      {"abcdefghij", DateCalc::badDayOrMonth},
      {"-1.-1.-1994", DateCalc::badDayOrMonth},
      {" 1. 5.1994", 6},
      {"+1.+5.1994", 6},
      {"01.05. 199", DateCalc::badYear},
      {"01.05.+199", DateCalc::badYear},
      // clang-format off
      {std::string_view("01\0" "05.1994", 10), DateCalc::badDayOrMonth},
      // clang-format on
      {"1.5.1994", DateCalc::badDayOrMonth},
      {"01.05.1994 und mehr", 6},
  };
  for (const auto& c : cases) {
    DateCalc d;
    EXPECT_EQ(d.parse(c.input), c.result) << "'" << c.input << "'";
  }
}

TEST(Parse, SortTextComesFromTheInputCharacters) {
  DateCalc d;
  ASSERT_EQ(d.parse(" 1. 5.1994"), 6);
  EXPECT_EQ(d.textView(), "01.05.1994");
  EXPECT_EQ(d.sortTextView(), "1994 5 1");
}

// The usual sequence parses the instance's own text again; the sort text
// must still come from the characters as they were passed in.
TEST(Parse, OwnTextAsInput) {
  DateCalc d;
  d.compose(31, 4, 1994);
  ASSERT_EQ(d.textView(), "31.04.1994");
  ASSERT_EQ(d.parse(d.text), 6);
  EXPECT_EQ(d.textView(), "01.05.1994");
  EXPECT_EQ(d.sortTextView(), "19940431");
}

TEST(DayOfYear, CountsOnBeyondTheMonth) {
  const struct {
    int day, month, year, expected;
  } cases[] = {
      {1, 1, 1994, 1},    {3, 10, 1994, 276}, {31, 12, 1994, 365}, {31, 12, 1996, 366},
      {1, 3, 1996, 61},   {1, 3, 1900, 60},   {1, 3, 2000, 61},    {31, 4, 1994, 121},
      {29, 2, 1993, 60},  {0, 1, 1994, 0},    {-5, 1, 1994, -5},   {40, 12, 1994, 374},
      {1, 13, 1994, 366}, {1, 13, 1996, 367}, {1, 0, 1994, -30},   {1, 25, 1994, 731},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateCalc::dayOfYear(c.day, c.month, c.year), c.expected)
        << c.day << "." << c.month << "." << c.year;
  }
}

TEST(DayOfYear, ExtremeArgumentsNeitherHangNorOverflow) {
  constexpr int most = std::numeric_limits<int>::max();
  constexpr int least = std::numeric_limits<int>::min();
  EXPECT_EQ(DateCalc::dayOfYear(most, 12, 1994), most);
  EXPECT_EQ(DateCalc::dayOfYear(least, 1, 1994), least);
  EXPECT_EQ(DateCalc::dayOfYear(1, most, 1994), most);
  EXPECT_EQ(DateCalc::dayOfYear(1, least, 1994), least);
  // 4800 months are 400 years of 146097 days wherever they start.
  EXPECT_EQ(DateCalc::dayOfYear(1, 4801, 1994), 146097 + 1);
  EXPECT_EQ(DateCalc::dayOfYear(1, 1 - 4800, 1994), 1 - 146097);
}

TEST(SetDayOfYear, WalksAcrossYearEnds) {
  const struct {
    int year, n, day, month, resultYear;
  } cases[] = {
      // clang-format off
      {1994, 0, 31, 12, 1993},    {1994, 366, 1, 1, 1995},   {1996, 366, 31, 12, 1996},
      {1996, 367, 1, 1, 1997},    {1994, -365, 31, 12, 1992}, {1994, 60, 1, 3, 1994},
      {1996, 60, 29, 2, 1996},    {1994, 730, 31, 12, 1995}, {1994, 731, 1, 1, 1996},
      {2000, -366, 30, 12, 1998}, {1900, 146097 * 2 + 1, 1, 1, 2700},
      {2100, -146097 - 1, 30, 12, 1699},
      // clang-format on
  };
  for (const auto& c : cases) {
    DateCalc d;
    d.setDayOfYear(c.year, c.n);
    EXPECT_EQ(d.day, c.day) << c.year << " " << c.n;
    EXPECT_EQ(d.month, c.month) << c.year << " " << c.n;
    EXPECT_EQ(d.year, c.resultYear) << c.year << " " << c.n;
  }
}

TEST(SetDayOfYear, TouchesOnlyTheCurrentDate) {
  DateCalc d;
  ASSERT_EQ(d.parse("15.06.1994"), 2);
  d.setDayOfYear(1995, 1);
  EXPECT_EQ(d.textView(), "15.06.1994");
  EXPECT_EQ(d.sortTextView(), "19940615");
  EXPECT_EQ(d.weekday, 2);
}

TEST(Compose, SetsWeekdayAndTextButNotTheCurrentDate) {
  DateCalc d;
  ASSERT_EQ(d.parse("15.06.1994"), 2);
  EXPECT_EQ(d.compose(1, 1, 1), 0);
  EXPECT_EQ(d.weekday, 0);
  EXPECT_EQ(d.textView(), "01.01.1");
  const std::int32_t third = d.compose(3, 10, 1994);
  EXPECT_EQ(d.compose(2, 10, 1994), third - 1);
  EXPECT_EQ(d.textView(), "02.10.1994");
  EXPECT_EQ(d.day, 15);
  EXPECT_EQ(d.month, 6);
  EXPECT_EQ(d.year, 1994);
  EXPECT_EQ(d.sortTextView(), "19940615");
}

TEST(Compose, NonsenseStaysInsideTheFields) {
  DateCalc d;
  d.compose(-400, -30, -32000);
  EXPECT_GE(d.weekday, 0);
  EXPECT_LE(d.weekday, 6);
  EXPECT_EQ(d.textView().size(), 10u);
  d.compose(12345, 123, 32000);
  EXPECT_EQ(d.textView().size(), 10u);
}

TEST(ShiftDays, MovesTheWholeDate) {
  DateCalc d;
  ASSERT_EQ(d.parse("31.12.1999"), 4);
  EXPECT_EQ(d.shiftDays(1), 5);
  EXPECT_EQ(d.textView(), "01.01.2000");
  EXPECT_EQ(d.sortTextView(), "20000101");
  EXPECT_EQ(d.givenYear, 2000);
  EXPECT_EQ(d.shiftDays(-366), 3);
  EXPECT_EQ(d.textView(), "31.12.1998");
}

TEST(ShiftDays, LeavingTheValidYearsIsReported) {
  DateCalc d;
  ASSERT_EQ(d.parse("01.01.1900"), 0);
  EXPECT_EQ(d.shiftDays(-1), DateCalc::badYear);
  EXPECT_EQ(d.year, 1899);
  EXPECT_EQ(d.sortTextView(), "19000101");
}

TEST(LeapYear, CenturyRules) {
  EXPECT_TRUE(DateCalc::isLeapYear(1996));
  EXPECT_FALSE(DateCalc::isLeapYear(1995));
  EXPECT_FALSE(DateCalc::isLeapYear(1900));
  EXPECT_FALSE(DateCalc::isLeapYear(2100));
  EXPECT_TRUE(DateCalc::isLeapYear(2000));
  EXPECT_EQ(DateCalc::monthLength(2, 2000), 29);
  EXPECT_EQ(DateCalc::monthLength(2, 1900), 28);
  EXPECT_EQ(DateCalc::monthLength(13, 1994), 0);
}

}  // namespace

namespace {

constexpr char letters[] = "0123456789012345678919+- .\t\0x\xff";

// Random short texts built from the characters that matter to the reader
// (digits, signs, blanks, full stops, a NUL, other bytes): every result is
// one of the documented ones, and a success always leaves a real date whose
// text parses back to itself. Run under the address sanitizer this also
// shows that nothing is read past the end of a text.
TEST(Parse, RandomTextsKeepTheInvariants) {
  std::mt19937 random(19940302);
  constexpr std::string_view alphabet(letters, sizeof letters - 1);
  int accepted = 0;
  for (int i = 0; i < 200000; ++i) {
    const std::size_t length = random() % 13;
    std::string input;
    for (std::size_t k = 0; k < length; ++k) input += alphabet[random() % alphabet.size()];
    if (i % 4 == 0 && length >= 10) {  // make plausible dates common enough
      input[2] = '.';
      input[5] = '.';
      input.replace(6, 2, i % 8 == 0 ? "19" : "20");
    }
    DateCalc d;
    const int result = d.parse(input);
    ASSERT_TRUE(result == DateCalc::badDayOrMonth || result == DateCalc::badYear ||
                (result >= 0 && result <= 6))
        << result;
    if (result < 0) continue;
    ++accepted;
    ASSERT_GE(d.month, 1);
    ASSERT_LE(d.month, 12);
    ASSERT_GE(d.day, 1);
    ASSERT_LE(d.day, DateCalc::monthLength(d.month, d.year));
    DateCalc again;
    ASSERT_EQ(again.parse(d.textView()), result) << input;
    ASSERT_EQ(again.textView(), d.textView());
    ASSERT_LE(d.sortTextView().size(), 8u);
    // Any input: these two must only come back (the sanitizer run watches them).
    (void)DateCalc::weekNumber(input);
    (void)DateCalc::isOnWeeklySeries(input, input, 1);
    std::string text;
    DateCalc::sortTextToText(text, input);
    ASSERT_EQ(text.size(), 10u);
  }
  EXPECT_GT(accepted, 100) << "the generator must reach valid dates too";
}

}  // namespace
