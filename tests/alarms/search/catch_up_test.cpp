// The catch-up span and what it lists.
#include "alarms/search/catch_up.h"

#include <gtest/gtest.h>

#include "tests/alarms/search/alarm_file.h"

namespace orbilo::alarms {
namespace {

using appointments::AlarmWord;

const calendar::LocalDateTime kStart{1994, 3, 15, 9, 2, 0};

TEST(CatchUpSpan, CountsDaysFromTheStoredDay) {
  const struct {
    const char* stored;
    const char* first;  // nullptr: counts as missing
    int days;
  } cases[] = {
      {"19940312", "12.03.1994", 4},
      {"19940315", "15.03.1994", 1},
      {"19931231", "31.12.1993", 75},
      {"19940320", "15.03.1994", 1},  // a clock set back: from today
      {"", nullptr, 0},
      {"xx", nullptr, 0},
      {"18991231", nullptr, 0},
      {"19940230", nullptr, 0},
      {"1994031", nullptr, 0},
      {"1994-3-1", nullptr, 0},
  };
  for (const auto& c : cases) {
    const auto span = catchUpSpan(c.stored, kStart);
    if (!c.first) {
      EXPECT_FALSE(span) << '"' << c.stored << '"';
      // There is no span to look into here, so the checks below must not be reached.
      continue;
    }
    ASSERT_TRUE(span) << c.stored;
    EXPECT_EQ(span->firstDayText, c.first) << c.stored;
    EXPECT_EQ(span->days, c.days) << c.stored;
  }
}

TEST(CatchUp, ListsEveryAlarmOfTheSpanWhateverItsTime) {
  testing::AlarmFile file;
  // The time rule does not apply in a catch-up. With a start of 08.00 and an hourly step, the
  // 08.00 appointment would have no due moment at all, and the one at 17.00 still lies ahead at
  // 09:02; both are listed.
  const AlarmWord word = AlarmWord::pack(0, 60, 480);
  // This record and "morgen" lie one day outside the span at either end, so an error of one day at
  // a border shows up as an extra line.
  file.putDated("19940311", "10.00", "davor", word);
  file.putDated("19940312", "08.00", "Samstag frueh", word);
  file.putDated("19940314", "16.00", "Montag spaet", word);
  file.putDated("19940315", "17.00", "heute abend", word);
  file.putDated("19940314", "12.00", "ohne Alarm", AlarmWord());
  file.putDated("19940316", "10.00", "morgen", word);
  // Every day of the week: one line per day of the span.
  file.putFixed({852, 0x7F, "19940101", "19941231", 1, 2, 2}, "09.00", "taeglich", word);
  testing::LineSink sink;
  auto search = file.search();
  const auto span = catchUpSpan("19940312", kStart);
  ASSERT_TRUE(span);
  // The fixed appointments are listed before the dated ones, each group by day. The order matters,
  // because the lists are compared as a whole.
  runCatchUp(search, sink, *span, kStart);
  EXPECT_EQ(sink.lines,
            (std::vector<std::string>{
                "12.03.1994   Sa   09.00   taeglich", "13.03.1994   So   09.00   taeglich",
                "14.03.1994   Mo   09.00   taeglich", "15.03.1994   Di   09.00   taeglich",
                "12.03.1994   Sa   08.00   Samstag frueh", "14.03.1994   Mo   16.00   Montag spaet",
                "15.03.1994   Di   17.00   heute abend"}));
}

}  // namespace
}  // namespace orbilo::alarms
