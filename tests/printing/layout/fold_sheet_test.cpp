// The fold sheet against a recording surface: blocks, rows, the all-objects
// grid, the legend, the small calendars and the page sequence.
#include "printing/layout/fold_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "printing/layout/recording_surface.h"
#include "printing/layout/small_calendar.h"
#include "tests/printing/layout/print_fixture.h"

namespace orbilo::printing {
namespace {

using testing::PrintFixture;

// The sheet has two columns of four blocks, each W / 2 = 1200 by H / 4 = 850. Seven blocks hold
// days, the eighth the legend and the calendars.
constexpr int W = 2400;
constexpr int H = 3400;

// from and to stay unset, because drawFoldSheetPage() is given its first day directly.
PrintRequest request(int object, std::vector<int> rows = {0, 1, 2, 3, 4}) {
  PrintRequest r;
  r.object = object;
  r.rows = std::move(rows);
  r.layout = PrintLayout::FoldSheet;
  return r;
}

// Finds the first call with exactly this text, whether drawn free or in a box, and null if there
// is none. The pointer leads into the surface's own recording, so the surface must outlive it.
const RecordedCall* findText(const RecordingSurface& s, const std::string& text) {
  for (const RecordedCall& c : s.calls())
    if ((c.kind == RecordedCall::Kind::Text || c.kind == RecordedCall::Kind::Box) && c.text == text)
      return &c;
  return nullptr;
}

class FoldSheet : public PrintFixture {};

TEST_F(FoldSheet, SevenDaysAcrossTheYearEndInTheirBlocksAndTheNextPageStartsAfterThem) {
  putName(851, "Meier");
  PrintSource src = source();
  RecordingSurface surface;
  // The returned day is where the next page begins: 29.12.1994 plus seven days is 05.01.1995.
  const auto next = drawFoldSheetPage(surface, src, W, H, request(851), *printDay("29.12.1994", {}));
  ASSERT_TRUE(next);
  EXPECT_EQ(next->text, "05.01.1995");
  const struct {
    const char* header;
    int x, y;
  } blocks[] = {
      {"Meier   Termine  29.12.1994   Donnerstag  53. KW.", 0, 0},
      {"Meier   Termine  30.12.1994   Freitag     53. KW.", 0, H / 4},
      {"Meier   Termine  31.12.1994   Samstag     53. KW.", 0, H / 2},
      {"Meier   Termine  01.01.1995   Sonntag     1. KW.", 0, H - H / 4},
      {"Meier   Termine  02.01.1995   Montag      2. KW.", W / 2, 0},
      {"Meier   Termine  03.01.1995   Dienstag    2. KW.", W / 2, H / 4},
      {"Meier   Termine  04.01.1995   Mittwoch    2. KW.", W / 2, H / 2},
  };
  // Days run down the left column first, then down the right. The week number changes twice around
  // the new year: Saturday is in week 53, Sunday 1 January alone makes up week 1, and Monday
  // starts week 2.
  for (const auto& b : blocks) {
    const RecordedCall* c = findText(surface, b.header);
    ASSERT_NE(c, nullptr) << b.header;
    EXPECT_EQ(c->x, b.x) << b.header;
    EXPECT_EQ(c->y, b.y) << b.header;
    EXPECT_EQ(c->font, PrintFont::FoldLarge);
  }
  EXPECT_EQ(surface.pages(), 1) << "the page is the job's to end";
}

TEST_F(FoldSheet, RowsJoinAppointmentsAndFixedOnesAndAreClippedAtTheirBlock) {
  put("02.01.1995", 851, 1, "X");
  // Far too long for its block, to show that the layout passes the whole text on and leaves the
  // cutting to the box.
  put("02.01.1995", 851, 2, std::string(109, 'L'));
  putFixed({851, 0x01, "19950101", "19951231", 1, 1, 3}, "Team");  // Mondays 08.00-10.00
  putFixed({856, 0x01, "19950101", "19951231", 1, 3, 3}, "Alle");  // Mondays 10.00, all objects
  PrintSource src = source();
  RecordingSurface surface;
  EXPECT_TRUE(drawFoldSheetPage(surface, src, W, H, request(851), *printDay("02.01.1995", {})).has_value());
  // Monday 02.01.1995 is day 1: the left column, top block.
  const struct {
    // Appointment and fixed entries are joined by " / ", the appointment first, then the object's
    // own rule, then the one for all objects. Row 3 has no appointment and so begins with "Team".
    // Unlike in the day list, empty rows keep their label.
    std::string line;
  } rows[] = {{"Thema  "},
              {"08.00  X / Team"},
              {"09.00  " + std::string(109, 'L') + " / Team"},
              {"10.00  Team / Alle"},
              {"11.00  "}};
  for (const auto& r : rows) {
    const RecordedCall* c = findText(surface, r.line);
    ASSERT_NE(c, nullptr) << r.line;
    EXPECT_EQ(c->kind, RecordedCall::Kind::Box) << "row lines are clipped: " << r.line;
    // The box must end within the left column, or a long row would run into the blocks on the
    // right.
    EXPECT_LE(c->x + c->width, W / 2) << r.line;
    EXPECT_EQ(c->font, PrintFont::FoldSmall);
  }
}

// The five objects are set up so that 08.00 meets an appointment alone, a fixed one alone, both
// together and nothing.
TEST_F(FoldSheet, TheAllObjectsGridHatchesEachCellByWhatItHolds) {
  put("02.01.1995", 851, 1, "normal");
  putFixed({852, 0x01, "19950101", "19951231", 1, 1, 1}, "fest 852");
  put("02.01.1995", 853, 1, "normal");
  putFixed({853, 0x01, "19950101", "19951231", 1, 1, 1}, "fest 853");
  put("02.01.1995", 854, 2, "normal");
  putFixed({856, 0x01, "19950101", "19951231", 1, 2, 2}, "fest alle");
  PrintSource src = source();
  RecordingSurface surface;
  EXPECT_TRUE(
      drawFoldSheetPage(surface, src, W, H, request(856, {1, 2}), *printDay("02.01.1995", {})).has_value());
  std::vector<CellFill> fills;
  // The limits keep the top left block alone; fills of the other days or of the legend would
  // lengthen the list.
  for (const RecordedCall& c : surface.calls())
    if (c.kind == RecordedCall::Kind::Fill && c.x < W / 2 && c.y < H / 4)
      fills.push_back(c.fill);  // day 1 only
  using F = CellFill;
  // Cells come row by row, objects 851 to 855 within a row. At 08.00, 851 has an appointment
  // (vertical), 852 a fixed one (diagonal), 853 both (cross), the rest nothing. At 09.00 the rule
  // for 856 gives every object a fixed one, so 854 with its own appointment becomes a cross.
  const std::vector<CellFill> expected{
      F::Vertical,        F::ForwardDiagonal, F::DiagonalCross,
      F::White,           F::White,  // 08.00
      F::ForwardDiagonal, F::ForwardDiagonal, F::ForwardDiagonal,
      F::DiagonalCross,   F::ForwardDiagonal  // 09.00
  };
  EXPECT_EQ(fills, expected);
}

TEST_F(FoldSheet, TheAllObjectsNamesStandWholeAndApart) {
  const char* const names[] = {"Seminarraum", "Dienstwagen", "Dr. Berger", "Beamer", "Sitzungszimmer Nord"};
  for (int k = 0; k < 5; ++k) putName(851 + k, names[k]);
  PrintSource src = source();
  RecordingSurface surface;
  EXPECT_TRUE(drawFoldSheetPage(surface, src, W, H, request(856), *printDay("02.01.1995", {})).has_value());
  const RecordedCall* previous = nullptr;
  for (const char* name : names) {
    const RecordedCall* box = findText(surface, name);
    ASSERT_NE(box, nullptr) << name;
    // W / 250 is 9 in whole numbers, the least width allowed per character: the 19 characters of
    // "Sitzungszimmer Nord" need a box of at least 171.
    EXPECT_GE(box->width, static_cast<int>(std::string_view(name).size()) * (W / 250)) << name << " is cut";
    if (previous) {
      // Strictly greater, so boxes that merely touch also fail.
      EXPECT_GT(box->x, previous->x + previous->width) << previous->text << " runs into " << name;
    }
    previous = box;
  }
  // previous is set here: the loop ran over five names and each was asserted to exist.
  EXPECT_LE(previous->x + previous->width, W / 2) << "the last name stays in its block";
}

TEST_F(FoldSheet, LegendAndTheCalendarsOfTheSeventhDaysMonthAndTheNext) {
  const struct {
    const char* first;
    const char* months[2];
  } cases[] = {{"25.01.2027", {"Januar", "Februar"}},  // seventh day 31.01.
               {"26.01.2027", {"Februar", "März"}},    // seventh day 01.02.
               {"26.12.2026", {"Januar", "Februar"}},  // seventh day 01.01.2027
               {"20.12.2026", {"Dezember", "Januar"}}};
  // The month comes from the seventh day, not the first: 25.01. plus six days is still January,
  // 26.01. plus six is 1 February. The December cases also carry the pair of months over the
  // change of year.
  for (const auto& c : cases) {
    PrintSource src = source();
    RecordingSurface surface;
    EXPECT_TRUE(drawFoldSheetPage(surface, src, W, H, request(851), *printDay(c.first, {})).has_value());
    std::vector<std::string> months;
    // Picks month names out of all texts in drawing order, so the comparison also checks that the
    // earlier month is drawn first.
    for (const std::string& t : surface.texts())
      if (t == "Januar" || t == "Februar" || t == "März" || t == "Dezember") months.push_back(t);
    EXPECT_EQ(months, (std::vector<std::string>{c.months[0], c.months[1]})) << c.first;
    for (const char* legend :
         {"   = Normale Termine", "   = Feste Termine", "   = Normale + Feste Termine"}) {
      const RecordedCall* t = findText(surface, legend);
      ASSERT_NE(t, nullptr) << legend;
      // The legend stands in the right half of the eighth block, right of 1800 and from 2550 down.
      EXPECT_GT(t->x, (W / 4) * 3) << legend;
      EXPECT_GE(t->y, H - H / 4) << legend;
    }
  }
}

// Weeks begin on Monday and week 1 holds 1 January, however short it is. In 2012 that day is a
// Sunday, so week 2 starts on day 2, and day 366, a Monday, starts week 2 + 364 / 7 = 54.
TEST(SmallCalendar, WeekLabelsAgreeWithThePlannerAtTheYearsEnd) {
  const struct {
    int month, year;
    std::vector<std::string> weeks;
  } cases[] = {
      {12, 1994, {"49", "50", "51", "52", "53"}},        // 26.12.1994 is in week 53
      {12, 2000, {"49", "50", "51", "52", "53", "1"}},   // ends on a Sunday: the next week's line
      {12, 2012, {"49", "50", "51", "52", "53", "54"}},  // 31.12.2012 is in week 54
  };
  for (const auto& c : cases) {
    RecordingSurface surface;
    surface.setFont(PrintFont::FoldLarge, 30, 10);
    const int last = drawSmallCalendar(surface, 1200, 2550, c.month, c.year, {});
    std::vector<std::string> weeks;
    // Week numbers are the boxes at the calendar's left edge from the third line on. The title at
    // 2550 and the day names at 2580 stand above them.
    for (const RecordedCall& call : surface.calls())
      if (call.kind == RecordedCall::Kind::Box && call.x == 1200 && call.y >= 2550 + 2 * 30)
        weeks.push_back(call.text);
    EXPECT_EQ(weeks, c.weeks) << c.month << "." << c.year;
    // The return value is the top of the last week's line, not its bottom: with five weeks 2550 +
    // 6 * 30 = 2730, while the first week's line is at 2610.
    EXPECT_EQ(last, 2550 + (1 + static_cast<int>(c.weeks.size())) * 30);
    // Relies on the title being the second call recorded; a call added before it shifts this
    // index.
    const RecordedCall& title = surface.calls()[1];
    EXPECT_EQ(title.text, "Dezember");
    EXPECT_GE(title.width, 9 * 30) << "the month's name gets the calendar's whole width";
  }
}

TEST(SmallCalendar, DaysStandAtTheRightOfTheirColumnsAndNamesKeepClearOfTheNext) {
  RecordingSurface surface;
  surface.setFont(PrintFont::FoldLarge, 30, 10);
  (void)drawSmallCalendar(surface, 1200, 2550, 1, 2027, {});
  std::vector<const RecordedCall*> names, days;
  for (const RecordedCall& c : surface.calls()) {
    // The title shares the left edge with the week numbers, so one test on x removes both. What
    // remains is split by line: names at 2580, days below.
    if (c.kind != RecordedCall::Kind::Box || c.x == 1200) continue;  // the title and the week numbers
    (c.y == 2550 + 30 ? names : days).push_back(&c);
  }
  ASSERT_EQ(names.size(), 7u);
  ASSERT_EQ(days.size(), 31u);
  for (const RecordedCall* c : days) EXPECT_TRUE(c->rightAligned) << "day " << c->text;
  // Written as i + 1 < size because the size is unsigned, and because each name is compared with
  // its right neighbour.
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    EXPECT_TRUE(names[i]->rightAligned) << names[i]->text;
    // Right-aligned: the next name begins at its box's right edge less its width.
    const int nextStart = names[i + 1]->x + names[i + 1]->width - 2 * 10;
    // A day name has two letters of 10 units, so its text starts 20 before the right edge of its
    // box. At least half a character, 5 units, must stay free before it.
    EXPECT_GE(nextStart - (names[i]->x + names[i]->width), 10 / 2) << names[i]->text << names[i + 1]->text;
  }
}

// Both ends count: 1 to 7 March is seven days and one page, the 8th opens a second. The 365 days
// of 2027 fill 52 pages and leave one day for the 53rd.
TEST(FoldSheetPages, OneForEverySevenDaysAndNoLoopAtTheEndOf2100) {
  const struct {
    const char* from;
    const char* to;
    int pages;
  } cases[] = {{"01.03.2027", "01.03.2027", 1},
               {"01.03.2027", "07.03.2027", 1},
               {"01.03.2027", "08.03.2027", 2},
               {"01.01.2027", "31.12.2027", 53},
               {"25.12.2100", "31.12.2100", 1}};
  for (const auto& c : cases)
    EXPECT_EQ(foldSheetPages(*printDay(c.from, {}), *printDay(c.to, {})), c.pages) << c.from << "-" << c.to;
  // The last page of 2100 ends on this day, so a loop that steps from day to day needs the empty
  // result to know where to stop.
  EXPECT_FALSE(followingDay(*printDay("31.12.2100", {}), {})) << "no day after the last the calendar knows";
}

}  // namespace
}  // namespace orbilo::printing
