// The due rule on whole minutes, against a plain enumeration.
#include "alarms/search/due_rule.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace orbilo::alarms {
namespace {

using appointments::AlarmWord;

TEST(DueRule, ClockTexts) {
  const struct {
    const char* text;
    int minutes;  // -1: no clock time
  } cases[] = {{"10.00", 600}, {"08.45", 525}, {" 9.05", 545}, {"0.00", 0},  {"24.00", 1440},
               {"Thema", -1},  {"", -1},       {"12:00", -1},  {"8.5", -1},  {"08.60", -1},
               {"x8.00", -1},  {"123.00", -1}, {"08.00 ", -1}, {"-1.00", -1}};
  for (const auto& c : cases)
    EXPECT_EQ(clockTextMinutes(c.text).value_or(-1), c.minutes) << '"' << c.text << '"';
  EXPECT_EQ(beginMinuteOf("Thema"), kEndOfDayMinute) << "a topic has not begun before midnight";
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
