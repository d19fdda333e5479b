// The list against a recording surface: the day's header, which rows are
// printed, birthdays, notes, page breaks, cancelling and the end of 2100.
#include "printing/layout/day_list.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "printing/layout/recording_surface.h"
#include "tests/printing/layout/print_fixture.h"

namespace orbilo::printing {
namespace {

using testing::PrintFixture;

// The left half of the page ends at W / 2 = 1200, the edge the tests measure against.
constexpr int W = 2400;
constexpr int H = 3400;

// The default rows are the five labels of the fixture: 0 is the topic, 1 to 4 are 08.00 to 11.00.
PrintRequest request(const char* from, const char* to, std::vector<int> rows = {0, 1, 2, 3, 4}) {
  PrintRequest r;
  r.from = from;
  r.to = to;
  r.object = 851;
  r.rows = std::move(rows);
  return r;
}

// Compares whole texts, so indentation and trailing blanks count.
bool contains(const std::vector<std::string>& texts, const std::string& t) {
  return std::find(texts.begin(), texts.end(), t) != texts.end();
}

class DayList : public PrintFixture {};

// Rows 1 and 4 hold nothing and must leave no text. The fixed rule belongs to 856, which stands
// for all objects, and must still show up in the list of 851.
TEST_F(DayList, HeaderAndTheRowsThatHoldSomething) {
  putName(851, "Meier");
  put("29.12.1994", 851, 0, "Inventur");
  put("29.12.1994", 851, 2, "OP");
  putFixed({856, 0x08, "19940101", "19951231", 1, 3, 3}, "Team");  // Thursdays 10.00, all objects
  PrintSource src = source();
  RecordingSurface surface;
  const ListResult result = drawList(surface, src, W, H, request("29.12.1994", "29.12.1994"));
  EXPECT_EQ(result.pages, 1);
  EXPECT_FALSE(result.stopped);
  // 29 December is day 365 - 2 = 363. Week 1 is the one holding 1 January, here a Saturday, and
  // weeks begin on Monday: week 2 starts on day 3, day 360 starts week 2 + 357 / 7 = 53.
  EXPECT_EQ(surface.texts(),
            (std::vector<std::string>{"Meier", "Donnerstag     363. Tag / 53. Woche", "29. Dezember  1994",
                                      "Thema  Inventur", "09.00  OP", "10.00  Team"}))
      << "a two-letter appointment is printed; empty slots are not";
  // Counts the lines whose right end is exactly the middle of the page; each comparison adds 0 or
  // 1.
  int lines = 0;
  for (const RecordedCall& c : surface.calls())
    lines += c.kind == RecordedCall::Kind::Line && c.x + c.width == W / 2;
  EXPECT_EQ(lines, 3);
}

TEST_F(DayList, AllTimesPrintsEveryChosenRowAndScatteredRowsPrintExactlyThose) {
  put("03.03.1994", 851, 3, "Zahnarzt");
  PrintSource src = source();
  // Rows 1 and 3 leave a gap, so a layout that treated the choice as a range from first to last
  // would print row 2 and fail.
  PrintRequest all = request("03.03.1994", "03.03.1994", {1, 3});
  all.allTimes = true;
  RecordingSurface surface;
  EXPECT_FALSE(drawList(surface, src, W, H, all).stopped);
  const auto texts = surface.texts();
  // An empty slot is its label and two blanks, with nothing after them.
  EXPECT_TRUE(contains(texts, "08.00  "));
  EXPECT_TRUE(contains(texts, "10.00  Zahnarzt"));
  EXPECT_FALSE(contains(texts, "09.00  ")) << "row 2 was not chosen";
}

// Birthdays are matched by day and month whatever the year, so 1960 and 1971 both appear and 4
// March does not.
TEST_F(DayList, BirthdaysComeFirstAndNotesAreBrokenIntoIndentedLines) {
  putBirthday("Anna Adler", "03.03.1960");
  putBirthday("Bernd Berg", "03.03.1971");
  putBirthday("Clara Cohn", "04.03.1971");
  put("03.03.1994", 851, 1, "Besprechung");
  put("03.03.1994", 851, 1, "Unterlagen mitbringen: Vertrag, Angebot (neu) und Rechnung.", true);
  put("03.03.1994", 851, 2, "Lang");
  put("03.03.1994", 851, 2, std::string(108, 'x'), true);  // no delimiter at all
  PrintSource src = source();
  PrintRequest r = request("03.03.1994", "03.03.1994");
  r.birthdays = true;
  r.notes = true;
  RecordingSurface surface(40, 20);  // C = (W/2)/20 = 60 characters
  EXPECT_FALSE(drawList(surface, src, W, H, r).stopped);
  const auto texts = surface.texts();
  ASSERT_GE(texts.size(), 6u);
  // The day's header takes texts 0 to 2, so index 3 is the first line of the list proper.
  EXPECT_EQ(texts[3], "Geburtstag Anna Adler");
  EXPECT_EQ(texts[4], "Geburtstag Bernd Berg");
  EXPECT_FALSE(contains(texts, "Geburtstag Clara Cohn"));
  EXPECT_TRUE(contains(texts, "08.00  Besprechung"));
  // Six blanks of indentation and the text up to "und " make 56 characters. "Rechnung." would
  // bring it to 65, past the 60 that fit, so it moves to the next line.
  EXPECT_TRUE(contains(texts, "      Unterlagen mitbringen: Vertrag, Angebot (neu) und "));
  EXPECT_TRUE(contains(texts, "      Rechnung."));
  // The note without delimiters is cut at the line's width, nothing lost.
  std::string joined;
  // Picks the pieces of the x note by their indentation and joins them without it. With 60 - 6 =
  // 54 characters a line, 108 fill two lines exactly, so a character dropped or doubled at the cut
  // shows.
  for (const std::string& t : texts)
    if (t.rfind("      x", 0) == 0) {
      EXPECT_LE(t.size(), 60u) << t;
      joined += t.substr(6);
    }
  EXPECT_EQ(joined, std::string(108, 'x'));
}

TEST_F(DayList, LinesThatWouldPassThePageGoOntoANewOneAndNothingIsLost) {
  // At 40 units a line the page holds 3400 / 40 = 85 lines at most, so 90 birthdays cannot fit on
  // one. Numbers from 100 to 189 keep the names distinct.
  for (int i = 0; i < 90; ++i) putBirthday("Gast " + std::to_string(100 + i), "03.03.1950");
  PrintSource src = source();
  PrintRequest r = request("03.03.1994", "03.03.1994");
  r.birthdays = true;
  RecordingSurface surface(40, 20);
  const ListResult result = drawList(surface, src, W, H, r);
  EXPECT_EQ(result.pages, 2);
  int birthdays = 0;
  for (const RecordedCall& c : surface.calls()) {
    if (c.kind != RecordedCall::Kind::Text) continue;
    // A line may end exactly at H, but not below it.
    EXPECT_LE(c.y + c.height, H) << c.text << " runs off page " << c.page;
    // Counted over both pages, so a line lost or repeated at the break changes the total.
    birthdays += c.text.rfind("Geburtstag Gast ", 0) == 0;
  }
  EXPECT_EQ(birthdays, 90);
  // The second page begins with the day's header, its date marked.
  const std::vector<std::string> first = surface.texts(0), second = surface.texts(1);
  // Both sizes are asserted first because the texts are then read by index.
  ASSERT_GE(first.size(), 3u);
  ASSERT_GE(second.size(), 3u);
  EXPECT_EQ(first[2], "3. Maerz  1994");
  EXPECT_EQ((std::vector<std::string>{second[0], second[1], second[2]}),
            (std::vector<std::string>{first[0], first[1], "3. Maerz  1994  (Fortsetzung)"}));
}

TEST_F(DayList, OnePagePerDayAStopAtTheFirstFailedPageAndAnEndAt2100) {
  PrintSource src = source();
  const struct {
    const char* from;
    const char* to;
    // -1 lets every page succeed. With 2, the thirty-day range must end after two pages and report
    // it as stopped.
    int failAfter;
    int pages;
    bool stopped;
  } cases[] = {{"01.03.2027", "01.03.2027", -1, 1, false},
               {"01.03.2027", "07.03.2027", -1, 7, false},
               {"01.03.2027", "30.03.2027", 2, 2, true},
               {"30.12.2100", "31.12.2100", -1, 2, false}};
  for (const auto& c : cases) {
    RecordingSurface surface;
    surface.failAfterPages(c.failAfter);
    const ListResult result = drawList(surface, src, W, H, request(c.from, c.to));
    EXPECT_EQ(result.pages, c.pages) << c.from << "-" << c.to;
    EXPECT_EQ(result.stopped, c.stopped) << c.from << "-" << c.to;
    // The count in the result must agree with what the surface saw. The last case ends on the
    // calendar's last day, which has no following day: the list must finish normally there, not as
    // stopped.
    EXPECT_EQ(surface.pages(), c.pages) << c.from << "-" << c.to;
  }
}

TEST_F(DayList, AllObjectsPrintsEachObjectsLineWithItsNameAndTheCommonFixedOnesOnce) {
  putName(851, "Meier");
  putName(852, "Raum 2");
  put("03.03.1994", 851, 1, "Kunde");
  put("03.03.1994", 852, 1, "belegt");
  putFixed({856, 0x08, "19940101", "19941231", 1, 1, 1}, "Team");
  PrintSource src = source();
  PrintRequest r = request("03.03.1994", "03.03.1994");
  // 856 asks for all objects at once, so each line needs its object's name in front.
  r.object = 856;
  RecordingSurface surface;
  EXPECT_FALSE(drawList(surface, src, W, H, r).stopped);
  const auto texts = surface.texts();
  EXPECT_EQ(texts.front(), "Alle");
  EXPECT_TRUE(contains(texts, "Meier: 08.00  Kunde"));
  EXPECT_TRUE(contains(texts, "Raum 2: 08.00  belegt"));
  // The rule for 856 applies to every object and would come out several times if it were printed
  // object by object; it must appear once, under "Alle".
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Alle: 08.00  Team"), 1);
}

}  // namespace
}  // namespace orbilo::printing
