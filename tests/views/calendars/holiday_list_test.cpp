// The holiday list: the fifteen lines of a year, stepping, and the year it
// opens at.
#include "views/calendars/holiday_list.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "platform/qt/control_id.h"
#include "tests/support/app_world.h"

namespace orbilo::views {
namespace {

// Builds the holiday dialog for a given year and reads its labels back through their control ids,
// without showing it. The tests check the order of the lines, the Easter dates, the year buttons
// and the choice of the opening year. The helpers line() and lines() turn the labels into text,
// with the index counted from the first holiday label.
class HolidayList : public orbilo::testing::AppWorldTest {
 protected:
  static QString line(FEIERTAG& d, int i) {
    return platform::control<QLabel>(&d, kFirstHolidayText + i)->text();
  }
  static QStringList lines(FEIERTAG& d) {
    // The index in the list is the line in the dialog, so indexOf() can also check the order.
    QStringList all;
    for (int i = 0; i < 15; ++i) all << line(d, i);
    return all;
  }
};

TEST_F(HolidayList, ShowsTheYearsHolidaysInDateOrder) {
  FEIERTAG list(state, 1994, nullptr);
  EXPECT_EQ(line(list, 0), QStringLiteral("01.01.1994 Neujahr"));
  EXPECT_EQ(line(list, 1), QStringLiteral("01.04.1994 Karfreitag"));
  EXPECT_EQ(line(list, 14), QStringLiteral("26.12.1994 2. Weihnachtsfeiertag"));
  EXPECT_EQ(line(list, 15), QString()) << "text 25 stays empty";
  EXPECT_EQ(platform::control<QLabel>(&list, kHolidayYearText)->text(), QStringLiteral("1994"));
}

TEST_F(HolidayList, EasterOfTheRuleExceptionsAndSameDayHolidays) {
  struct Case {
    int year;
    const char* expected;
  };
  // For 1981 and 2076 the plain Easter formula gives 26 April, for 1954 and 2049 25 April; the
  // exceptions move each a week earlier. In 2008 Easter is 23 March, and 39 days later is 1 May,
  // so two holidays share a date.
  const Case cases[] = {
      {1981, "19.04.1981 Ostersonntag"}, {2076, "19.04.2076 Ostersonntag"},
      {1954, "18.04.1954 Ostersonntag"}, {2049, "18.04.2049 Ostersonntag"},
      {2008, "01.05.2008 Maifeiertag"},  {2008, "01.05.2008 Christi Himmelfahrt"},
  };
  for (const Case& c : cases) {
    FEIERTAG list(state, c.year, nullptr);
    EXPECT_TRUE(lines(list).contains(QString::fromLatin1(c.expected))) << c.expected;
  }
  FEIERTAG list(state, 2008, nullptr);
  const QStringList all = lines(list);
  // Both lines must be present and adjacent, Maifeiertag first; a missing one would break the sum.
  EXPECT_EQ(all.indexOf(QStringLiteral("01.05.2008 Christi Himmelfahrt")),
            all.indexOf(QStringLiteral("01.05.2008 Maifeiertag")) + 1);
}

TEST_F(HolidayList, ArrowsStepTheYear) {
  FEIERTAG list(state, 1994, nullptr);
  auto* next = platform::control<QPushButton>(&list, kNextYearButton);
  auto* previous = platform::control<QPushButton>(&list, kPreviousYearButton);
  // Two steps forward and one back end at 1995, so both buttons must work to pass.
  next->click();
  next->click();
  previous->click();
  EXPECT_EQ(list.shownYear(), 1995);
  EXPECT_EQ(line(list, 0), QStringLiteral("01.01.1995 Neujahr"));
  EXPECT_EQ(platform::control<QLabel>(&list, kHolidayYearText)->text(), QStringLiteral("1995"));
}

TEST_F(HolidayList, OpensAtThePlannersLastValidDateNotTheSharedCalculator) {
  // The alarm search leaves next week in the shared calculator; the planner's
  // field may be empty after "Datum ungültig!".
  ASSERT_GE(state.sharedDate.parse("04.01.1995"), 0);
  planner.date.clear();
  // The shared calculator stands in 1995 by now, so 1994 can only come from the text passed in.
  EXPECT_EQ(yearOfPlannerDate(state, "28.12.1994"), 1994);
  EXPECT_EQ(yearOfPlannerDate(state, ""), 2001) << "today's year from the clock";
}

}  // namespace
}  // namespace orbilo::views
