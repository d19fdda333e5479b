// The alarm dialog's values and the alarm word they make.
#include "alarms/settings/alarm_steps.h"

#include <gtest/gtest.h>

#include "records/appointments/alarm_word.h"

namespace orbilo::alarms {
namespace {

using appointments::AlarmWord;

// Checks the arithmetic between the dialog's values, where 1.15 means an hour and 15 minutes, and
// the packed alarm word. alarmWordFrom turns 8.45 into 8 x 60 + 45 = 525 minutes and 1.15 into 75,
// and the word must give both back. The step functions stay in the dialog's notation and either
// wrap or stop at their ends.
TEST(AlarmWordFrom, QuarterToNineEveryHourAndAQuarter) {
  const AlarmWord word(alarmWordFrom(2, 1.15, 8.45));
  EXPECT_EQ(word.startMinute(), 525);
  EXPECT_EQ(word.intervalMinutes(), 75);
  EXPECT_EQ(word.daysBefore(), 2);
  EXPECT_EQ(word.raw(), (525u << 15) | (2u << 12) | (75u << 3));
}

TEST(AlarmWordFrom, RoundTripsEveryStartAndInterval) {
  for (int start = 0; start < 24 * 60; start += 5) {
    for (int interval = kMinIntervalMinutes; interval <= kMaxIntervalMinutes; interval += 5) {
      // Whole hours, then the minutes as hundredths: the clock time 8.45.
      const int startHours = start / 60;
      const int intervalHours = interval / 60;
      // 525 minutes become 8 + 45 / 100 = 8.45, which no double holds exactly, so a conversion
      // that cut off instead of rounding could lose a minute.
      const double startTime = startHours + (start % 60) / 100.0;
      const double intervalTime = intervalHours + (interval % 60) / 100.0;
      const AlarmWord word(alarmWordFrom(7, intervalTime, startTime));
      ASSERT_EQ(word.startMinute(), start);
      ASSERT_EQ(word.intervalMinutes(), interval);
      ASSERT_EQ(word.daysBefore(), 7);
      ASSERT_NE(word.raw(), 0u) << "a set alarm is never the word for none";
    }
  }
}

TEST(StepDaysBefore, WrapsBothWays) {
  const int table[][3] = {{7, +1, 0}, {0, -1, 7}, {3, +1, 4}, {3, -1, 2}, {0, +1, 1}};
  for (const auto& row : table) EXPECT_EQ(stepDaysBefore(row[0], row[1]), row[2]) << row[0] << row[1];
}

TEST(IntervalSteps, StopAtTheLimits) {
  struct Case {
    double before;
    double up;
    double down;
  };
  // 0.55 goes up to 1.00, not 0.60, since the digits after the point are minutes.
  const Case table[] = {{6.00, 6.00, 5.55}, {0.05, 0.10, 0.05}, {0.55, 1.00, 0.50}, {1.00, 1.05, 0.55}};
  for (const Case& c : table) {
    EXPECT_DOUBLE_EQ(intervalUp(c.before), c.up) << c.before;
    EXPECT_DOUBLE_EQ(intervalDown(c.before), c.down) << c.before;
  }
}

}  // namespace
}  // namespace orbilo::alarms
