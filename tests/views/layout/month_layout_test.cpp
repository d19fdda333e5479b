// The month calendar's cells and labels, the day colours, and clicks.
#include "views/layout/month_layout.h"

#include <gtest/gtest.h>

namespace orbilo::views {
namespace {

using calendar::WeekRule;

// One window size serves the layout checks, so the expected pixels can be worked out by hand: a
// column is (640 - 5) / 8 = 79 wide and a row 420 / 7 = 60 high. layoutMonth turns month, year,
// size and week rule into rectangles, and monthDayAt leads from a point back to a day. The colour
// checks at the end need no layout; they ask dayOfDateText for the day directly.
constexpr int kW = 640;
constexpr int kH = 420;

// Finds the row from 0 by comparing the top of the day's cell with the tops of the week labels,
// which also proves that label and cells line up. A day that matches no label gives -1, which no
// expected row equals.
int rowOf(const MonthLayout& m, int day) {
  const int top = m.days[static_cast<std::size_t>(day - 1)].rect.top;
  for (std::size_t r = 0; r < m.weekLabels.size(); ++r)
    if (m.weekLabels[r].rect.top == top) return static_cast<int>(r);
  return -1;
}

struct MonthCase {
  int month, year;
  int firstColumn;  // weekday of the 1st
  std::vector<std::string> labels;
  int lastDayRow;
};

TEST(MonthLayout, RowsColumnsAndWeekLabels) {
  const MonthCase cases[] = {
      {3, 1994, 1, {"10.Woche", "11.Woche", "12.Woche", "13.Woche", "14.Woche"}, 4},
      {9, 1996, 6, {"35.Woche", "36.Woche", "37.Woche", "38.Woche", "39.Woche", "40.Woche"}, 5},
      {1, 2006, 6, {"1.Woche", "2.Woche", "3.Woche", "4.Woche", "5.Woche", "6.Woche"}, 5},
  };
  for (const MonthCase& c : cases) {
    const MonthLayout m = layoutMonth(c.month, c.year, kW, kH, WeekRule::FirstJanuary);
    SCOPED_TRACE(m.title);
    ASSERT_EQ(m.weekdayHeaders.size(), 7u);
    // Header 0 is Monday, so the 1st must share its left edge with the header of its weekday, such
    // as column 6 for Sunday, 01.09.1996.
    EXPECT_EQ(m.days.front().rect.left, m.weekdayHeaders[static_cast<std::size_t>(c.firstColumn)].left);
    std::vector<std::string> labels;
    for (const WeekLabel& l : m.weekLabels) labels.push_back(l.text);
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(rowOf(m, static_cast<int>(m.days.size())), c.lastDayRow);
  }
}

TEST(MonthLayout, TitleAndMeasuresFollowTheWindow) {
  const MonthLayout m = layoutMonth(3, 1994, kW, kH, WeekRule::FirstJanuary);
  EXPECT_EQ(m.title, "Maerz 1994");
  const int c = (kW - 5) / 8, h = kH / 7;
  // With c = 79 and h = 60 this is {77, 1, 156, 31}.
  EXPECT_EQ(m.weekdayHeaders[0], (CellRect{c - 2, 1, 2 * c - 2, 1 + h / 2}));
  // 01.03.1994 is a Tuesday, one column of c + 1 = 80 pixels to the right of Monday: {157, 31,
  // 236, 91}.
  EXPECT_EQ(m.days[0].rect, (CellRect{c - 2 + (c + 1), 1 + h / 2, c - 2 + (c + 1) + c, 1 + h / 2 + h}));
  // 07.03.1994, the first Monday, opens the second row one pixel below the first.
  EXPECT_EQ(m.days[6].rect.top, 1 + h / 2 + h + 1);
  EXPECT_LE(m.days[5].rect.right, kW - 1) << "the Sunday column with its border inside the window";
}

TEST(MonthLayout, WeekLabelsFollowTheChosenRule) {
  // 01.01.2021 is a Friday: week 1 under the planner's rule, week 53 under ISO 8601.
  EXPECT_EQ(layoutMonth(1, 2021, kW, kH, WeekRule::FirstJanuary).weekLabels[0].text, "1.Woche");
  // ISO 8601 gives a week to the year that holds its Thursday. Here that is 31.12.2020, so the
  // days from 01.01.2021 on still stand in the last week of 2020.
  EXPECT_EQ(layoutMonth(1, 2021, kW, kH, WeekRule::Iso8601).weekLabels[0].text, "53.Woche");
}

TEST(MonthLayout, EveryCellClickedAtItsCentreGivesItsOwnDate) {
  // 1900 and 2100 are divisible by 4 yet have no 29 February, 2000 has one by the rule of 400,
  // 1996 is an ordinary leap year and 1994 a common one.
  for (int year : {1900, 1994, 1996, 2000, 2100})
    for (int month = 1; month <= 12; ++month) {
      const MonthLayout m = layoutMonth(month, year, kW, kH, WeekRule::FirstJanuary);
      for (const MonthDayCell& cell : m.days) {
        const auto hit = monthDayAt(m, cell.rect.centreX(), cell.rect.centreY());
        ASSERT_TRUE(hit) << cell.day.dateText();
        EXPECT_EQ(hit->dateText(), cell.day.dateText());
      }
    }
  const MonthLayout december = layoutMonth(12, 1996, kW, kH, WeekRule::FirstJanuary);
  const MonthDayCell& last = december.days.back();
  EXPECT_EQ(monthDayAt(december, last.rect.centreX(), last.rect.centreY())->dayOfYear, 366);
  EXPECT_FALSE(monthDayAt(december, 2, 2)) << "the label column holds no day";
  EXPECT_FALSE(monthDayAt(december, kW - 1, kH - 1)) << "below the last row";
}

struct ColourCase {
  const char* date;
  DayColour colour;
  const char* holiday;
};

// A holiday on a Sunday keeps the Sunday colour but still reports its name, so colour and name are
// checked apart: Neujahr is Sunday in 1995 and Holiday in 1996, a Monday.
TEST(DayColour, SundayWinsHolidaysOtherwise) {
  const ColourCase cases[] = {
      {"03.04.1994", DayColour::Sunday, "Ostersonntag"},
      {"04.04.1994", DayColour::Holiday, "Ostermontag"},
      {"08.05.1994", DayColour::Sunday, "Muttertag"},
      {"24.12.1994", DayColour::Weekday, ""},
      {"25.12.1994", DayColour::Sunday, "1. Weihnachtsfeiertag"},
      {"01.01.1995", DayColour::Sunday, "Neujahr"},
      {"01.01.1996", DayColour::Holiday, "Neujahr"},
      {"01.05.2008", DayColour::Holiday, "Maifeiertag"},
      {"15.03.1994", DayColour::Weekday, ""},
  };
  for (const ColourCase& c : cases) {
    const CalendarDay day = dayOfDateText(c.date);
    EXPECT_EQ(day.colour, c.colour) << c.date;
    EXPECT_EQ(day.holidayName, c.holiday) << c.date;
  }
}

}  // namespace
}  // namespace orbilo::views
