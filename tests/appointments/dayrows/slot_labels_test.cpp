// The day's slot labels from a time division, and finding a label among them.
#include "appointments/dayrows/slot_labels.h"

#include <gtest/gtest.h>

namespace orbilo::appointments {
namespace {

// The numbers are start, length and end, written as hours with the minutes after the point. Ten
// times from 08.00 to 17.00 plus Thema make 11.
TEST(BuildSlotLabels, WholeHoursFromEightToFive) {
  const auto labels = buildSlotLabels(8.00, 1.00, 17.00);
  ASSERT_TRUE(labels);
  ASSERT_EQ(labels->size(), 11u);
  EXPECT_EQ(labels->front(), "Thema");
  EXPECT_EQ((*labels)[1], "08.00");
  EXPECT_EQ((*labels)[2], "09.00");
  EXPECT_EQ(labels->back(), "17.00");
}

// 09.30 is still before 10.00, so one more step of 45 minutes follows and the last label, 10.15,
// lies past the end.
TEST(BuildSlotLabels, LastTimeIsTheFirstThatReachesTheEnd) {
  const auto labels = buildSlotLabels(8.00, 0.45, 10.00);
  ASSERT_TRUE(labels);
  EXPECT_EQ(*labels, (SlotLabels{"Thema", "08.00", "08.45", "09.30", "10.15"}));
}

TEST(BuildSlotLabels, AtLeastTwoTimesEvenWhenStartIsTheEnd) {
  const auto labels = buildSlotLabels(9.00, 1.00, 9.00);
  ASSERT_TRUE(labels);
  EXPECT_EQ(*labels, (SlotLabels{"Thema", "09.00", "10.00"}));
}

// 24 hours hold 288 steps of five minutes, so 289 times, and Thema makes 290. Index 13 is twelve
// steps after 00.00 at index 1, hence 01.00.
TEST(BuildSlotLabels, WholeDayInFiveMinuteStepsFitsTheTable) {
  const auto labels = buildSlotLabels(0.00, 0.05, 24.00);
  ASSERT_TRUE(labels);
  EXPECT_EQ(labels->size(), 290u);
  EXPECT_EQ((*labels)[1], "00.00");
  EXPECT_EQ((*labels)[13], "01.00");
  EXPECT_EQ(labels->back(), "24.00");
}

struct RefusedDivision {
  const char* what;
  double start, length, end;
};

class BuildSlotLabelsRefuses : public ::testing::TestWithParam<RefusedDivision> {};

TEST_P(BuildSlotLabelsRefuses, RecordChangedOutsideTheProgram) {
  const auto& c = GetParam();
  EXPECT_FALSE(buildSlotLabels(c.start, c.length, c.end)) << c.what;
}

// One-minute steps would need 1441 times for the day. From 90.00 in steps of five hours the labels
// reach 100.00, six characters instead of five.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildSlotLabelsRefuses,
    ::testing::Values(RefusedDivision{"zero length", 8.00, 0.00, 17.00},
                      RefusedDivision{"negative length", 8.00, -1.00, 17.00},
                      RefusedDivision{"less than a minute", 8.00, 0.004, 17.00},
                      RefusedDivision{"more slots than the table holds", 0.00, 0.01, 24.00},
                      RefusedDivision{"labels too long for a key", 90.00, 5.00, 120.00}));

// The texts come as length, start, end, unlike the arguments of buildSlotLabels. "nan" needs
// refusing by itself, as every ordered comparison with NaN is false.
TEST(SlotLabelsFromTexts, ReadsTheRecordTextsAsTheyAreStored) {
  const auto labels = slotLabelsFromTexts({" 1.00", " 8.00", "17.00"});
  ASSERT_TRUE(labels);
  EXPECT_EQ(labels->size(), 11u);
  EXPECT_FALSE(slotLabelsFromTexts({"", " 8.00", "17.00"})) << "an empty length is zero";
  EXPECT_FALSE(slotLabelsFromTexts({"nan", " 8.00", "17.00"}));
}

// "8.30" finds "08.30" because values are compared, not spellings. A time not in the list gives 0,
// the same index as Thema, so callers can't tell the two apart by the result.
TEST(SlotIndexOf, ComparesClockValues) {
  const SlotLabels day{"Thema", "08.00", "08.30", "09.00"};
  EXPECT_EQ(slotIndexOf(day, "Thema"), 0);
  EXPECT_EQ(slotIndexOf(day, "08.30"), 2);
  EXPECT_EQ(slotIndexOf(day, "8.30"), 2);
  EXPECT_EQ(slotIndexOf(day, "09.00"), 3);
  EXPECT_EQ(slotIndexOf(day, "10.00"), 0);
}

// The value of 00.00 is zero, yet it must give its own index 1 and not the 0 of the topic.
TEST(SlotIndexOf, MidnightSlotIsNotTheTopic) {
  const SlotLabels night{"Thema", "00.00", "01.00"};
  EXPECT_EQ(slotIndexOf(night, "00.00"), 1);
}

}  // namespace
}  // namespace orbilo::appointments
