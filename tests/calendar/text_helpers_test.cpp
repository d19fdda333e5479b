// Sort texts to date texts, bit masks and the small text helpers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/date_calc.h"
#include "calendar/date_tables.h"

using orbilo::calendar::DateCalc;

namespace {

// The date text takes characters 6-7, then 4-5, then 0-3 of the sort text, with fixed dots
// between. A missing position becomes a blank, so "1994100" gives "0 .10.1994", and everything
// from a NUL on counts as missing. Characters after the eighth are ignored.
TEST(SortTextToText, MovesCharactersByPosition) {
  const struct {
    std::string_view sort;
    const char* text;
  } cases[] = {
      {"19941003", "03.10.1994"},
      {"19940431", "31.04.1994"},
      {"abcdefgh", "gh.ef.abcd"},
      {"1994100", "0 .10.1994"},
      {"", "  .  .    "},
      {std::string_view("1994\0"
                        "1003",
                        9),
       "  .  .1994"},
      {"199410031234", "03.10.1994"},
  };
  for (const auto& c : cases) {
    // Starting with old content shows that the result replaces the string and is not appended to
    // it.
    std::string out = "previous content";
    DateCalc::sortTextToText(out, c.sort);
    EXPECT_EQ(out, c.text) << c.sort;
  }
}

TEST(IsBitSet, WeekdayMasks) {
  EXPECT_EQ(DateCalc::isBitSet(0b0010101, 0), 1);
  EXPECT_EQ(DateCalc::isBitSet(0b0010101, 1), 0);
  // The result is the masked bit itself, not 1: bit 4 gives 1 << 4 = 16. Callers may test it for
  // non-zero but not compare it with 1.
  EXPECT_EQ(DateCalc::isBitSet(0b0010101, 4), 16);
  EXPECT_EQ(DateCalc::isBitSet(0x7f, 6), 64);
  EXPECT_EQ(DateCalc::isBitSet(-1, 30), 1 << 30);
  // Bit 30 is the highest one answered. Bit 31, negative and far too large positions give 0 even
  // when every bit of the mask is set.
  EXPECT_EQ(DateCalc::isBitSet(-1, 31), 0);
  EXPECT_EQ(DateCalc::isBitSet(-1, -1), 0);
  EXPECT_EQ(DateCalc::isBitSet(-1, 1000), 0);
}

TEST(PadWithZeros, FillsToWidth) {
  // The width is a total length, so "8.45" with width 5 gains one zero, and a text that is already
  // long enough is never cut.
  const struct {
    int width;
    const char* in;
    const char* out;
  } cases[] = {{5, "8.45", "08.45"}, {5, "17.00", "17.00"}, {5, "124.30", "124.30"},
               {5, "", "00000"},     {0, "8.45", "8.45"},   {-3, "8.45", "8.45"}};
  for (const auto& c : cases) {
    std::string text = c.in;
    DateCalc::padWithZeros(c.width, text);
    EXPECT_EQ(text, c.out) << c.width << " '" << c.in << "'";
  }
  std::string text = "Thema";
  DateCalc::prependChar('*', text);
  EXPECT_EQ(text, "*Thema");
}

// The result is the offset of the first character after the next run of delimiters; the word at
// the start is skipped. In "Termin,  (Arzt)" the run covers 6 to 9, which gives 10. The search
// ends at a NUL, so "cd" in the last case is not found.
TEST(NextWord, SkipsToTheWordAfterTheNextDelimiters) {
  constexpr std::string_view delims = "!, .():;";
  const struct {
    std::string_view text;
    std::size_t pos;
  } cases[] = {
      {"Termin beim Arzt", 7},
      {"Termin,  (Arzt)", 10},
      {"Arzt", std::string::npos},
      {"Arzt.", std::string::npos},
      {"Arzt ...", std::string::npos},
      {"", std::string::npos},
      {" Arzt", 1},
      {std::string_view("ab\0 cd", 6), std::string::npos},
  };
  for (const auto& c : cases) EXPECT_EQ(DateCalc::nextWord(c.text, delims), c.pos) << c.text;
}

TEST(NextWord, WalksAllWordsOfAText) {
  const std::string text = "Besprechung: Ablauf (neu), Termine!";
  std::vector<std::string> starts;
  std::size_t pos = 0;
  starts.push_back(text.substr(0, 4));
  for (;;) {
    // The offset is relative to the shortened view, so it is added to pos. The first call returns
    // 13 for "Ablauf", the second 8, which puts pos at 21 on "neu".
    const std::size_t next = DateCalc::nextWord(std::string_view(text).substr(pos), "!, .():;");
    if (next == std::string::npos) break;
    pos += next;
    starts.push_back(text.substr(pos, 4));
  }
  EXPECT_EQ(starts, (std::vector<std::string>{"Besp", "Abla", "neu)", "Term"}));
}

TEST(Tables, NamesAsShown) {
  using namespace orbilo::calendar;
  EXPECT_EQ(monthNames[2], "Maerz");
  EXPECT_EQ(weekdayShortNames[6], "So");
  for (std::string_view name : weekdayNames) EXPECT_EQ(name.size(), 10u) << name;
  EXPECT_EQ(weekdayNames[3], "Donnerstag");
}

}  // namespace
