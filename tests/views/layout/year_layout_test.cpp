// The year calendar's rows and cells, the starting month's steps and bounds,
// and clicks on every cell of every starting month.
#include "views/layout/year_layout.h"

#include <gtest/gtest.h>

#include "calendar/date_calc.h"

namespace orbilo::views {
namespace {

// The year calendar is checked as twelve month rows that may begin in any month and so run into
// the next year. layoutYear makes a row for each month and cells for its real days, and yearDayAt
// finds the day under a point. moveStartMonth keeps the starting month between January 1900 and
// January 2100, since a later start would lead to rows in 2101, which get no cells. Each cell
// carries its full date, because month and day alone do not tell the year.
const TextMetrics kMetrics = fixedMetrics(8, 16);
constexpr int kWidth = 1280;

TEST(YearLayout, TwelveRowsFromTheStartWithTheChangeOfYear) {
  const YearLayout y = layoutYear(3, 1994, kWidth, kMetrics);
  ASSERT_EQ(y.rows.size(), 12u);
  EXPECT_EQ(y.yearText, "1994");
  EXPECT_EQ(y.rows.front().monthLabel, "Mae");
  EXPECT_EQ((std::pair{y.rows.back().month, y.rows.back().year}), (std::pair{2, 1995}));
  for (const YearMonthRow& row : y.rows)
    EXPECT_EQ(row.yearChange, row.month == 1 ? "94/95" : "") << row.monthLabel;
  // Seven months after June 1999 comes January 2000, and the second half of the label must keep
  // its two digits.
  EXPECT_EQ(layoutYear(6, 1999, kWidth, kMetrics).rows[7].yearChange, "99/00");
  // When January is the first row the year does not change within the view, so no row carries the
  // label.
  for (const YearMonthRow& row : layoutYear(1, 1994, kWidth, kMetrics).rows) EXPECT_EQ(row.yearChange, "");
}

TEST(YearLayout, CellsOnlyForRealDays) {
  // Counts the cells of one month in one year by adding each comparison as 0 or 1. The year has to
  // match too, as the rows can span two years.
  const auto cellsOf = [](const YearLayout& y, int month, int year) {
    int n = 0;
    for (const YearDayCell& c : y.days) n += c.day.month == month && c.day.year == year;
    return n;
  };
  EXPECT_EQ(cellsOf(layoutYear(1, 1996, kWidth, kMetrics), 2, 1996), 29);
  EXPECT_EQ(cellsOf(layoutYear(1, 2100, kWidth, kMetrics), 2, 2100), 28);
  EXPECT_EQ(cellsOf(layoutYear(1, 1994, kWidth, kMetrics), 4, 1994), 30);
  const YearLayout march = layoutYear(3, 1994, kWidth, kMetrics);
  // March 1994 to February 1995 contains no 29 February.
  EXPECT_EQ(march.days.size(), 365u);
  for (const YearDayCell& c : march.days) {
    if (c.day.dateText() == "31.12.1994") {
      // Weekdays count from Monday as 0, so 5 is Saturday.
      EXPECT_EQ(c.day.weekday, 5);
    }
  }
  // Starting in March 2100 the rows reach 2101, which the planner refuses:
  // those months get no cells.
  const YearLayout last = layoutYear(3, 2100, kWidth, kMetrics);
  EXPECT_EQ(last.days.back().day.dateText(), "31.12.2100");
  EXPECT_EQ(cellsOf(last, 2, 2101), 0);
}

TEST(YearLayout, EveryCellOfEveryStartingMonthClicksBackItsOwnDate) {
  // Twelve months from March 1995 hold 01.03.1995 and 29.02.1996, both day 60
  // of their years: each must still answer with its own date.
  for (int year = kFirstStartYear; year <= kLastStartYear; ++year)
    for (int month = 1; month <= 12; ++month) {
      const YearLayout y = layoutYear(month, year, kWidth, kMetrics);
      for (const YearDayCell& cell : y.days) {
        const auto hit = yearDayAt(y, cell.rect.centreX(), cell.rect.centreY());
        // Compares the whole day, not only its number in the year.
        ASSERT_TRUE(hit && *hit == cell.day)
            << "start " << month << "." << year << " cell " << cell.day.dateText();
      }
    }
}

TEST(YearLayout, ClickOutsideEveryCellFindsNothing) {
  const YearLayout y = layoutYear(1, 1996, kWidth, kMetrics);
  EXPECT_FALSE(yearDayAt(y, 2, 2)) << "header";
  EXPECT_FALSE(yearDayAt(y, 2, y.rows[0].labelRect.centreY())) << "label column";
  // The cells lie in date order from 1 January: 31 of January and 28 of February come before index
  // 59.
  const CellRect feb29 = y.days[31 + 28].rect;
  // One cell width and one pixel further right is the place a 30 February would take.
  EXPECT_FALSE(yearDayAt(y, feb29.centreX() + (feb29.width() + 1), feb29.centreY()))
      << "30.02. does not exist";
  const auto last = yearDayAt(y, y.days.back().rect.centreX(), y.days.back().rect.centreY());
  EXPECT_EQ(last->dayOfYear, 366);
}

TEST(YearLayout, StartingMonthStepsWithinItsBounds) {
  struct Step {
    MonthOfYear from;
    int months;
    MonthOfYear to;
  };
  const Step steps[] = {
      {{12, 1994}, 1, {1, 1995}},  {{1, 1995}, -1, {12, 1994}}, {{3, 1994}, 12, {3, 1995}},
      {{3, 1994}, -12, {3, 1993}}, {{1, 1900}, -1, {1, 1900}},  {{6, 1900}, -12, {1, 1900}},
      {{12, 2099}, 1, {1, 2100}},  {{1, 2100}, 1, {1, 2100}},   {{3, 2099}, 12, {1, 2100}},
      {{12, 2100}, 0, {1, 2100}},  {{5, 2150}, 0, {1, 2100}},
  };
  // The bounds also apply to a move of 0 months, so a start out of range is pulled in: 5.2150
  // becomes 1.2100. A move that overshoots stops at the bound, as 3.2099 plus 12 does.
  for (const Step& s : steps)
    EXPECT_EQ(moveStartMonth(s.from, s.months), s.to)
        << s.from.month << "." << s.from.year << " " << s.months;
}

TEST(YearLayout, TheFirstAndTheLastStartingMonthFillAllTwelveRows) {
  // Moves of 0 turn these two dates into the bounds themselves, January 1900 and January 2100. The
  // latter ends with December 2100, the last month that gets cells.
  for (const MonthOfYear start : {moveStartMonth({1, 1800}, 0), moveStartMonth({12, 2100}, 0)}) {
    const YearLayout y = layoutYear(start.month, start.year, kWidth, kMetrics);
    for (const YearMonthRow& row : y.rows) {
      int cells = 0;
      for (const YearDayCell& c : y.days) cells += c.day.month == row.month && c.day.year == row.year;
      EXPECT_EQ(cells, calendar::DateCalc::monthLength(row.month, row.year))
          << "start " << start.month << "." << start.year << ", row " << row.month << "." << row.year;
    }
    EXPECT_EQ(lastRowMonth(start), (MonthOfYear{y.rows.back().month, y.rows.back().year}));
  }
}

}  // namespace
}  // namespace orbilo::views
