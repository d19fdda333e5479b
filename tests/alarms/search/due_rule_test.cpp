// The due rule on whole minutes, against a plain enumeration.
#include "alarms/search/due_rule.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace orbilo::alarms {
namespace {

using appointments::AlarmWord;

TEST(DueRule, BeginMinuteIsTheClockTimeOrTheEndOfTheDay) {
  EXPECT_EQ(beginMinuteOf(" 9.05"), 545);
  EXPECT_EQ(beginMinuteOf("24.00"), kEndOfDayMinute);
  EXPECT_EQ(beginMinuteOf("Thema"), kEndOfDayMinute) << "a topic has not begun before midnight";
  EXPECT_EQ(beginMinuteOf("12:00"), kEndOfDayMinute) << "no label";
}

TEST(DueRule, IntervalZeroIsNeverDue) {
  const AlarmWord word = AlarmWord::pack(0, 0, 480);
  for (int now = 0; now < 1440; ++now) EXPECT_FALSE(isDatedAlarmDue(word, 0, kEndOfDayMinute, now)) << now;
}

// Every minute of a day for many words: due exactly at start + j * interval
// (j >= 1) up to the begin of the appointment, within the days before.
TEST(DueRule, MatchesThePlainEnumeration) {
  std::mt19937 random(1994);
  std::uniform_int_distribution<int> days(0, 7), interval(5, 360), start(0, 1439), begin(0, 1440),
      ahead(-1, 8);
  for (int round = 0; round < 400; ++round) {
    const AlarmWord word = AlarmWord::pack(days(random), interval(random), start(random));
    const int beginMinute = begin(random);
    const int daysAhead = ahead(random);
    std::set<int> moments;
    for (int t = word.startMinute() + word.intervalMinutes(); t < 1440; t += word.intervalMinutes())
      moments.insert(t);
    const bool onAWarningDay = daysAhead >= 0 && daysAhead <= word.daysBefore();
    for (int now = 0; now < 1440; ++now) {
      const bool expected = onAWarningDay && now <= beginMinute && moments.count(now) == 1;
      ASSERT_EQ(isDatedAlarmDue(word, daysAhead, beginMinute, now), expected)
          << "word " << word.raw() << " days ahead " << daysAhead << " begin " << beginMinute << " now "
          << now;
    }
  }
}

}  // namespace
}  // namespace orbilo::alarms
