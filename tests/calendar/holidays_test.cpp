// The fifteen holidays: the whole table of one year, the special years,
// Easter against a second algorithm, and what the computation leaves alone.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "calendar/date_calc.h"

using orbilo::calendar::DateCalc;

namespace {

// Computes the holiday table for single years and for the whole supported range, and checks its
// dates, names and order. Two years are compared slot by slot with written-out tables; the yearly
// sweep instead derives the movable feasts from a separately calculated Easter, using day-of-year
// numbers so that offsets need no month arithmetic. Each lookup needs computeHolidays to have run
// on the same object, since the table is part of its state.
struct Expected {
  const char* text;
  const char* name;
};

void expectTable(int year, const std::vector<Expected>& expected) {
  DateCalc d;
  d.computeHolidays(year);
  // The sizes must agree before the loop, which indexes the expected list up to holidayCount and
  // would otherwise read past its end.
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(DateCalc::holidayCount));
  for (int i = 0; i < DateCalc::holidayCount; ++i) {
    EXPECT_EQ(d.holidayText(i), expected[static_cast<std::size_t>(i)].text) << year << " #" << i;
    EXPECT_EQ(d.holidayName(i), expected[static_cast<std::size_t>(i)].name) << year << " #" << i;
  }
}

TEST(Holidays, Year1994InDateOrder) {
  // Easter on 3 April fixes the movable feasts: two days before it is Karfreitag, 39 days after it
  // 12 May, 49 days after it 22 May and 60 days after it 2 June.
  expectTable(1994, {{"01.01.1994", "Neujahr"},
                     {"01.04.1994", "Karfreitag"},
                     {"03.04.1994", "Ostersonntag"},
                     {"04.04.1994", "Ostermontag"},
                     {"01.05.1994", "Maifeiertag"},
                     {"08.05.1994", "Muttertag"},
                     {"12.05.1994", "Christi Himmelfahrt"},
                     {"22.05.1994", "Pfingstsonntag"},
                     {"23.05.1994", "Pfingstmontag"},
                     {"02.06.1994", "Fronleichnam"},
                     {"03.10.1994", "Tag d. d. Einheit"},
                     {"01.11.1994", "Allerheiligen"},
                     {"16.11.1994", "Buss- und Bettag"},
                     {"25.12.1994", "1. Weihnachtsfeiertag"},
                     {"26.12.1994", "2. Weihnachtsfeiertag"}});
}

// Himmelfahrt on 1 May keeps its slot after Maifeiertag, and the second
// Sunday in May is Pentecost, so Muttertag moves to the first Sunday.
TEST(Holidays, Year2008DoubleFirstOfMayAndMuttertagMoved) {
  expectTable(2008, {{"01.01.2008", "Neujahr"},
                     {"21.03.2008", "Karfreitag"},
                     {"23.03.2008", "Ostersonntag"},
                     {"24.03.2008", "Ostermontag"},
                     {"01.05.2008", "Maifeiertag"},
                     {"01.05.2008", "Christi Himmelfahrt"},
                     {"04.05.2008", "Muttertag"},
                     {"11.05.2008", "Pfingstsonntag"},
                     {"12.05.2008", "Pfingstmontag"},
                     {"22.05.2008", "Fronleichnam"},
                     {"03.10.2008", "Tag d. d. Einheit"},
                     {"01.11.2008", "Allerheiligen"},
                     {"19.11.2008", "Buss- und Bettag"},
                     {"25.12.2008", "1. Weihnachtsfeiertag"},
                     {"26.12.2008", "2. Weihnachtsfeiertag"}});
}

TEST(Holidays, SpecialDaysOfSingleYears) {
  const struct {
    int year;
    const char* name;
    const char* text;
  } cases[] = {
      {1913, "Maifeiertag", "01.05.1913"},      {1913, "Christi Himmelfahrt", "01.05.1913"},
      {1981, "Ostersonntag", "19.04.1981"},     {2076, "Ostersonntag", "19.04.2076"},
      {1954, "Ostersonntag", "18.04.1954"},     {2049, "Ostersonntag", "18.04.2049"},
      {1994, "Buss- und Bettag", "16.11.1994"}, {1995, "Buss- und Bettag", "22.11.1995"},
      {1998, "Buss- und Bettag", "18.11.1998"}, {1900, "Tag d. d. Einheit", "03.10.1900"},
      {1950, "Buss- und Bettag", "22.11.1950"}, {2100, "Buss- und Bettag", "17.11.2100"},
  };
  for (const auto& c : cases) {
    DateCalc d;
    d.computeHolidays(c.year);
    const int i = d.findHoliday(c.text);
    ASSERT_GE(i, 0) << c.year << " " << c.name;
    // On a double day the lookup gives the first entry, so look from there.
    bool found = false;
    // In 1913 the lookup for 1 May stops at Maifeiertag, and the next slot with the same text is
    // Christi Himmelfahrt. The index is tested first so that the walk ends at the table's end.
    for (int k = i; k < DateCalc::holidayCount && d.holidayText(k) == c.text; ++k) {
      found = found || d.holidayName(k) == c.name;
    }
    EXPECT_TRUE(found) << c.year << " " << c.name << " " << c.text;
  }
}

TEST(Holidays, LookupFindsFirstEntryOrNothing) {
  DateCalc d;
  // The slots of a new object have no text, so an empty search text must not count as a match with
  // them.
  EXPECT_EQ(d.findHoliday(""), -1) << "a table never computed holds no holiday";
  d.computeHolidays(2008);
  EXPECT_EQ(d.holidayName(d.findHoliday("01.05.2008")), "Maifeiertag");
  EXPECT_EQ(d.findHoliday("24.12.2008"), -1);
  EXPECT_EQ(d.findHoliday("01.05.2009"), -1);
  EXPECT_EQ(d.findHoliday(""), -1);
  // An index outside 0 to 14 gives an empty text instead of reading beyond the table.
  EXPECT_EQ(d.holidayName(15), "");
  EXPECT_EQ(d.holidayText(-1), "");
}

TEST(Holidays, KeepsTheCallersDate) {
  DateCalc d;
  // 31.04. is accepted and becomes Sunday 01.05., which leaves the current date, the given numbers
  // and the sort text different from each other. An overwritten field would therefore show up
  // below.
  ASSERT_EQ(d.parse("31.04.1994"), 6);
  d.computeHolidays(2008);
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(d.month, 5);
  EXPECT_EQ(d.year, 1994);
  EXPECT_EQ(d.textView(), "01.05.1994");
  EXPECT_EQ(d.sortTextView(), "19940431");
  EXPECT_EQ(d.givenDay, 31);
  EXPECT_EQ(d.givenMonth, 4);
  EXPECT_EQ(d.givenYear, 1994);
}

// Easter by the anonymous Gregorian algorithm (Meeus/Jones/Butcher), which
// shares nothing with Gauss's rule used by the library.
std::pair<int, int> easterMeeus(int y) {
  // For 1994 a is 18, b 19, c 94, d 4, e 3, g 6, h 6, l 6 and m 0. The sum h + l + 114 is 126,
  // which gives month 4 and day 126 % 31 + 1 = 3, so Easter is 3 April.
  const int a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4;
  const int f = (b + 8) / 25, g = (b - f + 1) / 3;
  const int h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4, k = c % 4;
  const int l = (32 + 2 * e + 2 * i - h - k) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  const int month = (h + l - 7 * m + 114) / 31;
  const int day = (h + l - 7 * m + 114) % 31 + 1;
  return {day, month};
}

int dayOfYearOfText(const DateCalc& d, const char* name) {
  for (int i = 0; i < DateCalc::holidayCount; ++i) {
    if (d.holidayName(i) == name) {
      DateCalc p;
      EXPECT_GE(p.parse(d.holidayText(i)), 0) << d.holidayText(i);
      return DateCalc::dayOfYear(p.day, p.month, p.year);
    }
  }
  // The failure is recorded but the sweep goes on; 0 is no day of any year, so the callers'
  // comparisons fail as well.
  ADD_FAILURE() << "missing " << name;
  return 0;
}

TEST(Holidays, EveryYearAgreesWithASecondEasterRuleAndTheFeastRules) {
  for (int y = DateCalc::firstYear; y <= DateCalc::lastYear; ++y) {
    const auto [day, month] = easterMeeus(y);
    const int easter = DateCalc::dayOfYear(day, month, y);
    ASSERT_EQ(DateCalc::easterDayOfYear(y), easter) << y;
    DateCalc d;
    d.computeHolidays(y);
    int previous = 0;
    for (int i = 0; i < DateCalc::holidayCount; ++i) {
      DateCalc p;
      ASSERT_GE(p.parse(d.holidayText(i)), 0) << y << " #" << i;
      ASSERT_EQ(p.year, y);
      const int n = DateCalc::dayOfYear(p.day, p.month, p.year);
      // Equal days are allowed because two feasts can share a date, as on 1 May 2008. Starting
      // previous at 0 lets the first slot pass.
      ASSERT_LE(previous, n) << y << " not in date order at #" << i;
      previous = n;
    }
    // In 1994 Easter is day 93, so the feasts below fall on days 91, 132, 143 and 153.
    EXPECT_EQ(dayOfYearOfText(d, "Ostersonntag"), easter) << y;
    EXPECT_EQ(dayOfYearOfText(d, "Karfreitag"), easter - 2) << y;
    EXPECT_EQ(dayOfYearOfText(d, "Christi Himmelfahrt"), easter + 39) << y;
    EXPECT_EQ(dayOfYearOfText(d, "Pfingstmontag"), easter + 50) << y;
    EXPECT_EQ(dayOfYearOfText(d, "Fronleichnam"), easter + 60) << y;
    const int mother = dayOfYearOfText(d, "Muttertag");
    DateCalc m;
    m.setDayOfYear(y, mother);
    EXPECT_EQ(m.month, 5) << y;
    // Day number 0 is a Monday, so a remainder of 6 means Sunday, and 2 below means Wednesday.
    EXPECT_EQ(m.compose(m.day, m.month, m.year) % 7, 6) << y << " Muttertag not a Sunday";
    // On the second Sunday, the 8th to 14th, Muttertag must not meet Pentecost, which is Easter
    // plus 49. On any other day it must lie exactly one week before Pentecost: in 2008 it is day
    // 125, and 125 + 7 equals 83 + 49.
    EXPECT_TRUE(m.day > 7 && m.day <= 14 ? mother != easter + 49 : mother + 7 == easter + 49)
        << y << " Muttertag " << int(m.day);
    const int repentance = dayOfYearOfText(d, "Buss- und Bettag");
    m.setDayOfYear(y, repentance);
    EXPECT_EQ(m.compose(m.day, m.month, m.year) % 7, 2) << y << " Buss- und Bettag";
    // The 16th to the 22nd are seven days and hold exactly one Wednesday, so together with the
    // weekday check this fixes the date.
    EXPECT_TRUE(m.month == 11 && m.day >= 16 && m.day <= 22) << y;
  }
}

}  // namespace
