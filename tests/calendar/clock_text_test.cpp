// Slot labels read into minutes and written back.
#include "calendar/clock_text.h"

#include <gtest/gtest.h>

namespace orbilo::calendar {
namespace {

// A label has one or two hour digits, or a blank and one digit, then a full stop and exactly two
// minute digits. Hour 24 is accepted with any minutes, so 24.59 gives 24 * 60 + 59 = 1499, while
// 25.00 is refused.
TEST(ReadClockText, LabelsAndWhatIsNoLabel) {
  const struct {
    const char* text;
    int minutes;  // -1: no clock time
  } cases[] = {{"10.00", 600},  {"08.45", 525},  {" 9.05", 545},  {"0.00", 0},   {"00.00", 0},
               {"24.00", 1440}, {"24.59", 1499}, {"23.59", 1439}, {"Thema", -1}, {"", -1},
               {"12:00", -1},   {"8.5", -1},     {"08.60", -1},   {"x8.00", -1}, {"123.00", -1},
               {"08.00 ", -1},  {"-1.00", -1},   {"25.00", -1},   {".30", -1},   {"08.3x", -1},
               {"0a.00", -1},   {"08.", -1},     {" ", -1},       {"08,00", -1}, {"\t8.00", -1}};
  for (const auto& c : cases)
    EXPECT_EQ(readClockText(c.text).value_or(-1), c.minutes) << '"' << c.text << '"';
}

// Two is the minimum width, not a limit: 6000 minutes become 100.00. A negative value carries one
// sign in front, so -90 becomes -1.30.
TEST(ClockText, WritesTwoHourDigits) {
  const struct {
    int minutes;
    const char* text;
  } cases[] = {{0, "00.00"},    {300, "05.00"},  {525, "08.45"},   {1439, "23.59"},
               {1440, "24.00"}, {1470, "24.30"}, {6000, "100.00"}, {-90, "-1.30"}};
  for (const auto& c : cases) EXPECT_EQ(clockText(c.minutes), c.text) << c.minutes;
}

TEST(ShownClockText, StoredFormsShowPaddedOtherTextsStay) {
  const struct {
    const char* stored;
    const char* shown;
  } cases[] = {{"5.00", "05.00"},  {" 8.00", "08.00"}, {"17.45", "17.45"}, {"0.05", "00.05"},
               {"Thema", "Thema"}, {"", ""},           {"8.5", "8.5"}};
  for (const auto& c : cases) EXPECT_EQ(shownClockText(c.stored), c.shown) << '"' << c.stored << '"';
}

TEST(ClockText, EveryMinuteOfTheDayRoundTrips) {
  // The bound is 1500, so the last value tried is 1499, the highest label the reader accepts.
  for (int m = 0; m < 25 * 60; ++m) {
    const std::string text = clockText(m);
    ASSERT_EQ(text.size(), 5u) << m;
    // An empty optional never equals a number, so a refused label fails here too.
    ASSERT_EQ(readClockText(text), m) << text;
  }
}

}  // namespace
}  // namespace orbilo::calendar
