// The marks that passed without a check, replayed once each.
#include "alarms/list/missed_marks.h"

#include <gtest/gtest.h>

namespace orbilo::alarms {
namespace {

using calendar::LocalDateTime;

TEST(MissedMarks, MinutesRoundTripAcrossYearEnds) {
  // Seconds are 0 in all four values: a count of whole minutes cannot carry them, so another value
  // would not compare equal after the way back.
  for (const LocalDateTime t : {LocalDateTime{1994, 12, 31, 23, 55, 0}, LocalDateTime{1996, 2, 29, 0, 0, 0},
                                LocalDateTime{2001, 3, 1, 12, 5, 0}, LocalDateTime{1900, 1, 1, 0, 0, 0}})
    EXPECT_EQ(dateTimeOfMinutes(minutesSinceEpoch(t)), t) << t.day << "." << t.month << "." << t.year;
  EXPECT_EQ(minutesSinceEpoch({1995, 1, 1, 0, 0, 0}) - minutesSinceEpoch({1994, 12, 31, 23, 55, 0}), 5);
}

TEST(MissedMarks, ReplaysEachMarkOnceAfterASuspend) {
  MissedMarks marks;
  EXPECT_TRUE(marks.missed({1994, 3, 15, 9, 58, 0}, true).empty()) << "the first tick owes nothing";
  // Suspended at 09:58, back at 10:17:30: 10:00, 10:05, 10:10 and 10:15 were missed.
  const auto missed = marks.missed({1994, 3, 15, 10, 17, 30}, true);
  ASSERT_EQ(missed.size(), 4u);
  EXPECT_EQ(missed.front(), (LocalDateTime{1994, 3, 15, 10, 0, 0}));
  EXPECT_EQ(missed.back(), (LocalDateTime{1994, 3, 15, 10, 15, 0}));
  EXPECT_TRUE(marks.missed({1994, 3, 15, 10, 17, 35}, true).empty()) << "once only";
  // In a mark's own window the tick's own check takes it.
  EXPECT_TRUE(marks.missed({1994, 3, 15, 10, 20, 2}, true).empty());
  // Until now 10:20 was held back only because its window was open. checked() records that the
  // tick took the mark itself, so a later tick does not get it replayed.
  marks.checked({1994, 3, 15, 10, 20, 2});
  EXPECT_TRUE(marks.missed({1994, 3, 15, 10, 20, 12}, true).empty());
}

TEST(MissedMarks, AWindowWithoutATickIsReplayed) {
  MissedMarks marks;
  // Five seconds before the mark, this tick only sets the point from which marks are owed.
  EXPECT_TRUE(marks.missed({1994, 3, 15, 9, 59, 55}, true).empty()) << "the first tick owes nothing";
  // A blocked loop: the next tick comes at 10:00:14, after the window.
  const auto missed = marks.missed({1994, 3, 15, 10, 0, 14}, true);
  ASSERT_EQ(missed.size(), 1u);
  EXPECT_EQ(missed.front(), (LocalDateTime{1994, 3, 15, 10, 0, 0}));
}

TEST(MissedMarks, AtMostTwelveHoursAndNothingWhileAlarmsAreOff) {
  MissedMarks marks;
  EXPECT_TRUE(marks.missed({1994, 3, 14, 18, 0, 30}, true).empty()) << "the first tick owes nothing";
  const auto missed = marks.missed({1994, 3, 15, 9, 2, 0}, true);  // a night with the lid closed
  // Twelve marks an hour for twelve hours make 144. Counted back from 09:02 the limit falls at
  // 21:02, so 21:05 is the first mark kept, and those from 18:05 to 21:00 are dropped.
  ASSERT_EQ(missed.size(), 12u * 12u);
  EXPECT_EQ(missed.front(), (LocalDateTime{1994, 3, 14, 21, 5, 0}));
  EXPECT_EQ(missed.back(), (LocalDateTime{1994, 3, 15, 9, 0, 0}));

  EXPECT_TRUE(marks.missed({1994, 3, 15, 9, 30, 0}, false).empty()) << "alarms off";
  EXPECT_TRUE(marks.missed({1994, 3, 15, 11, 2, 0}, false).empty());
  EXPECT_TRUE(marks.missed({1994, 3, 15, 11, 2, 5}, true).empty()) << "switched on: owes nothing yet";
  // Just 11:05 and 11:10; the marks that passed while alarms were off are not made up.
  EXPECT_EQ(marks.missed({1994, 3, 15, 11, 11, 0}, true).size(), 2u);
}

TEST(MissedMarks, AClockSetBackOwesNothing) {
  MissedMarks marks;
  EXPECT_TRUE(marks.missed({1994, 3, 15, 12, 0, 30}, true).empty()) << "the first tick owes nothing";
  EXPECT_TRUE(marks.missed({1994, 3, 15, 8, 3, 0}, true).empty());
  // The tick at 08:03 became the new starting point, so 08:05 and 08:10 are owed. Measuring on
  // from 12:00 would owe nothing here.
  EXPECT_EQ(marks.missed({1994, 3, 15, 8, 11, 0}, true).size(), 2u);
}

}  // namespace
}  // namespace orbilo::alarms
