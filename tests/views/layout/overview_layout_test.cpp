// The overview's grid measures, hit-testing and its scroll rules.
#include "views/layout/overview_layout.h"

#include <gtest/gtest.h>

#include <string_view>

#include "views/layout/overview_scroll.h"
#include "views/overview/overview_grid.h"

namespace orbilo::views {
namespace {

const TextMetrics kMetrics = fixedMetrics(8, 16);

TEST(OverviewLayout, ColumnsFollowTheSectionWidth) {
  struct Case {
    int width, sectionWidth, columnWidth, dayColumns;
  };
  for (const Case& c :
       {Case{640, 8, 64, 10}, Case{640, 2, 16, 40}, Case{1920, 2, 16, 120}, Case{650, 8, 64, 10}}) {
    const OverviewGeometry g = layoutOverview(c.width, 400, kMetrics, c.sectionWidth, 20, 1);
    EXPECT_EQ(g.columnWidth, c.columnWidth) << c.width << "/" << c.sectionWidth;
    // The columns are counted over the full window width without taking off the label: 640 / 64 =
    // 10, while the 592 pixels beside the label would hold only 9 whole ones. A remainder is
    // dropped, so 650 gives 10 as well.
    EXPECT_EQ(g.dayColumns, c.dayColumns) << c.width << "/" << c.sectionWidth;
    EXPECT_EQ(g.labelWidth, 48) << "five characters of a slot label and one of room";
  }
}

TEST(OverviewLayout, ASlotLabelCentredInItsColumnKeepsClearOfTheFirstDay) {
  // Digits wider than half an X, as in the usual sans-serif faces.
  const TextMetrics proportional{[](std::string_view text) {
                                   int w = 0;
                                   for (char ch : text) w += ch == '.' ? 5 : ch == 'X' ? 13 : 12;
                                   return w;
                                 },
                                 30};
  for (const TextMetrics& m : {kMetrics, proportional}) {
    const OverviewGeometry g = layoutOverview(1280, 600, m, 2, 20, 1);
    const CellRect label = g.labelRect(0);
    const int textWidth = m.width("23.30");
    // The right end of a text centred in the label: for a label 48 wide and a text of 40 it lies
    // (48 + 40) / 2 = 44 pixels from the left edge.
    const int right = label.left + (label.width() + textWidth) / 2;
    EXPECT_LE(right + m.width("0") / 2, g.slotRect(0, 0).left)
        << "label ends at " << right << ", the first day begins at " << g.slotRect(0, 0).left;
  }
}

TEST(OverviewLayout, SlotRowsStopAtTheWindowAndAtTheLastSlot) {
  struct Case {
    // The expected slotRows is the smaller of the text lines left under the two headers and the
    // slots from firstSlot to the last one, and never below 0.
    int height, slotCount, firstSlot, slotRows;
  };
  const Case cases[] = {
      {400, 20, 1, 19},  // 25 rows fit, 23 slot rows, but only slots 1..19 exist
      {160, 20, 1, 8},   // 10 rows: two headers, eight slots
      {400, 20, 19, 1},  // the last slot alone
      {400, 20, 40, 1},  // a first slot beyond the division is the last slot
      {20, 20, 1, 0},    // one text line: headers only
      {10, 20, 1, 0},    // lower than one line
      {400, 0, 1, 0},    // no time division
  };
  for (const Case& c : cases) {
    const OverviewGeometry g = layoutOverview(640, c.height, kMetrics, 8, c.slotCount, c.firstSlot);
    EXPECT_EQ(g.slotRows, c.slotRows) << c.height << " " << c.slotCount << " " << c.firstSlot;
  }
}

TEST(OverviewLayout, ClicksFindColumnAndSlot) {
  // 160 pixels make ten lines, so eight slot rows show slots 5 to 12. A hit names the slot itself
  // and not its row on screen; slot 0 stands for a click on the headers.
  const OverviewGeometry g = layoutOverview(640, 160, kMetrics, 8, 20, 5);
  const int L = g.labelWidth;
  EXPECT_EQ(overviewHitAt(g, L, 1), (OverviewHit{0, 0}));
  EXPECT_EQ(overviewHitAt(g, L + 64 + 10, 20), (OverviewHit{1, 0}));
  EXPECT_EQ(overviewHitAt(g, L + 9 * 64 + 1, 32), (OverviewHit{9, 5}));
  // y 147 lies in row (147 - 32) / 16 = 7, and 5 + 7 gives slot 12.
  EXPECT_EQ(overviewHitAt(g, L + 8, 32 + 7 * 16 + 3), (OverviewHit{0, 12}));
  EXPECT_FALSE(overviewHitAt(g, L - 1, 40)) << "label column";
  EXPECT_FALSE(overviewHitAt(g, L + 8, 32 + 8 * 16 + 1)) << "below the last slot row";
  EXPECT_FALSE(overviewHitAt(g, L + 10 * 64 + 1, 20)) << "right of the last column";
  // A window lower than one line has no slot rows, but its headers still answer with their day.
  const OverviewGeometry low = layoutOverview(640, 10, kMetrics, 8, 20, 1);
  EXPECT_EQ(overviewHitAt(low, L + 8, 5), (OverviewHit{0, 0}));
  EXPECT_FALSE(overviewHitAt(low, L + 8, 40));
}

TEST(OverviewScroll, DaysStayWithin364DaysOfThePlannersDate) {
  struct Case {
    int offset;
    ScrollStep step;
    int expected;
  };
  const Case cases[] = {
      {0, ScrollStep::LineBack, 0},        {5, ScrollStep::LineBack, 4},
      {363, ScrollStep::LineForward, 364}, {364, ScrollStep::LineForward, 0},
      {0, ScrollStep::PageForward, 10},    {360, ScrollStep::PageForward, 0},
      {5, ScrollStep::PageBack, 0},        {30, ScrollStep::PageBack, 20},
  };
  // Going back stops at 0, while going forward past 364 starts again at 0 instead of stopping: a
  // page of 10 from 360 would reach 370 and gives 0.
  for (const Case& c : cases) EXPECT_EQ(stepDayOffset(c.offset, c.step, 10), c.expected) << c.offset;
  EXPECT_EQ(dayOffsetAt(364), 364);
  EXPECT_EQ(dayOffsetAt(365), 0);
}

TEST(OverviewScroll, CrossesNewYearAndComesBackAfter365Steps) {
  const CalendarDay base = dayOfDateText("20.12.1994");
  HolidayYears holidays;
  int offset = 0;
  for (int i = 0; i < 20; ++i) offset = stepDayOffset(offset, ScrollStep::LineForward, 10);
  EXPECT_EQ(offset, 20);
  EXPECT_EQ(dayAfter(base, offset, holidays).dateText(), "09.01.1995");
  // From 20, 344 steps lead to 364 and the last one wraps to 0, which makes 365 steps for the
  // whole round.
  for (int i = 20; i < 365; ++i) offset = stepDayOffset(offset, ScrollStep::LineForward, 10);
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(dayAfter(base, 364, holidays).dateText(), "19.12.1995");
}

TEST(OverviewScroll, SlotsStayWithinTheDivision) {
  EXPECT_EQ(stepFirstSlot(1, ScrollStep::LineBack, 10, 20), 1);
  EXPECT_EQ(stepFirstSlot(19, ScrollStep::LineForward, 10, 20), 19) << "slot 19 is the last";
  // A page is the visible rows less the two headers: 10 - 2 = 8 slots, so 1 becomes 9. From 15 the
  // sum of 23 is cut to 19.
  EXPECT_EQ(stepFirstSlot(1, ScrollStep::PageForward, 10, 20), 9);
  EXPECT_EQ(stepFirstSlot(15, ScrollStep::PageForward, 10, 20), 19);
  EXPECT_EQ(stepFirstSlot(5, ScrollStep::PageBack, 10, 20), 1);
  EXPECT_EQ(stepFirstSlot(1, ScrollStep::PageForward, 2, 20), 2) << "a page is at least one row";
  EXPECT_EQ(firstSlotAt(7, 0), 1) << "no division";
}

}  // namespace
}  // namespace orbilo::views
