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

// An alarm whose start is the appointment's own time rings at that time, on
// the day and on each warning day; a start past the begin never rings.
TEST(DueRule, AStartAtTheAppointmentsOwnTimeRingsThen) {
  const struct {
    int start, interval, begin, now, daysAhead;
    bool due;
  } cases[] = {
      {480, 5, 480, 480, 0, true},    // 08.00 for 08.00, the dialog's default
      {480, 60, 480, 480, 1, true},   // on a warning day too
      {480, 60, 480, 540, 0, false},  // begun
      {480, 60, 480, 475, 0, false},  // before the start
      {480, 60, 600, 480, 0, false},  // the start of an earlier series stays silent
      {540, 60, 480, 540, 0, false},  // a start past the begin
      {480, 0, 480, 480, 0, false},   // a damaged word
  };
  for (const auto& c : cases)
    EXPECT_EQ(isDatedAlarmDue(AlarmWord::pack(1, c.interval, c.start), c.daysAhead, c.begin, c.now), c.due)
        << "start " << c.start << " interval " << c.interval << " begin " << c.begin << " now " << c.now;
}

// Every minute of a day for many words: due exactly at start + j * interval
// (j >= 1) up to the begin of the appointment, within the days before; and at
// the start when it is the begin.
TEST(DueRule, MatchesThePlainEnumeration) {
  std::mt19937 random(1994);
  std::uniform_int_distribution<int> days(0, 7), interval(5, 360), start(0, 1439), begin(0, 1440),
      ahead(-1, 8), coin(0, 3);
  for (int round = 0; round < 400; ++round) {
    const AlarmWord word = AlarmWord::pack(days(random), interval(random), start(random));
    // Every fourth word starts at the appointment's own time.
    const int beginMinute = coin(random) == 0 ? word.startMinute() : begin(random);
    const int daysAhead = ahead(random);
    std::set<int> moments;
    for (int t = word.startMinute() + word.intervalMinutes(); t < 1440; t += word.intervalMinutes())
      moments.insert(t);
    if (word.startMinute() == beginMinute) moments.insert(beginMinute);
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
