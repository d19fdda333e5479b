// The time division's labels and step buttons, and appointment entry's steps.
#include "appointments/dialogs/slot_labels.h"

#include <gtest/gtest.h>

#include "appointments/dialogs/slot_steps.h"

namespace orbilo::appointments {
namespace {

TEST(BuildSlotLabels, WholeHoursFromEightToFive) {
  const auto labels = buildSlotLabels(8.00, 1.00, 17.00);
  ASSERT_TRUE(labels);
  ASSERT_EQ(labels->size(), 11u);
  EXPECT_EQ(labels->front(), "Thema");
  EXPECT_EQ((*labels)[1], "08.00");
  EXPECT_EQ((*labels)[2], "09.00");
  EXPECT_EQ(labels->back(), "17.00");
}

// 09.30 is still before 10.00, so one more step is taken and the list ends at 10.15, past the
// requested end.
TEST(BuildSlotLabels, LastTimeIsTheFirstThatReachesTheEnd) {
  const auto labels = buildSlotLabels(8.00, 0.45, 10.00);
  ASSERT_TRUE(labels);
  EXPECT_EQ(*labels, (SlotLabels{"Thema", "08.00", "08.45", "09.30", "10.15"}));
}

// The first time already reaches the end here, but a second one is still added.
TEST(BuildSlotLabels, AtLeastTwoTimesEvenWhenStartIsTheEnd) {
  const auto labels = buildSlotLabels(9.00, 1.00, 9.00);
  ASSERT_TRUE(labels);
  EXPECT_EQ(*labels, (SlotLabels{"Thema", "09.00", "10.00"}));
}

// 24 hours hold 288 steps of five minutes. With both 00.00 and 24.00 that makes 289 times, and the
// topic brings it to 290. Entry 13 lies twelve steps after entry 1, which is one hour.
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

// A length of 0.004 is under half a minute. One-minute steps over a day would need 1441 times.
// Counting from 90.00 by 5.00 reaches 100.00, a label of six characters instead of five.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildSlotLabelsRefuses,
    ::testing::Values(RefusedDivision{"zero length", 8.00, 0.00, 17.00},
                      RefusedDivision{"negative length", 8.00, -1.00, 17.00},
                      RefusedDivision{"less than a minute", 8.00, 0.004, 17.00},
                      RefusedDivision{"more slots than the table holds", 0.00, 0.01, 24.00},
                      RefusedDivision{"labels too long for a key", 90.00, 5.00, 120.00}));

// The texts come in the order length, start, end, and a leading blank is accepted. NaN needs its
// own case because every ordering comparison with it is false, so a plain check for too small a
// length would let it through.
TEST(SlotLabelsFromTexts, ReadsTheRecordTextsAsTheyAreStored) {
  const auto labels = slotLabelsFromTexts({" 1.00", " 8.00", "17.00"});
  ASSERT_TRUE(labels);
  EXPECT_EQ(labels->size(), 11u);
  EXPECT_FALSE(slotLabelsFromTexts({"", " 8.00", "17.00"})) << "an empty length is zero";
  EXPECT_FALSE(slotLabelsFromTexts({"nan", " 8.00", "17.00"}));
}

// 8.30 has to find 08.30 because the step functions write times without a leading zero. A time
// that is not in the list gives 0, the same index as the topic, so callers cannot tell the two
// apart.
TEST(SlotIndexOf, ComparesClockValues) {
  const SlotLabels day{"Thema", "08.00", "08.30", "09.00"};
  EXPECT_EQ(slotIndexOf(day, "Thema"), 0);
  EXPECT_EQ(slotIndexOf(day, "08.30"), 2);
  EXPECT_EQ(slotIndexOf(day, "8.30"), 2);
  EXPECT_EQ(slotIndexOf(day, "09.00"), 3);
  EXPECT_EQ(slotIndexOf(day, "10.00"), 0);
}

// Usual number conversions read a text without digits as 0, which equals midnight. The search must
// therefore not take entry 0 for a time.
TEST(SlotIndexOf, MidnightSlotIsNotTheTopic) {
  const SlotLabels night{"Thema", "00.00", "01.00"};
  EXPECT_EQ(slotIndexOf(night, "00.00"), 1);
}

// ---- time division buttons --------------------------------------------------

struct DivisionStepCase {
  const char* what;
  int button;
  // The values stand in the order length, start, end: {0.05, 8, 17} is five-minute slots from 8 to
  // 17.
  TimeDivisionValues before;
  bool changes;
  TimeDivisionValues after;
};

class TimeDivisionStep : public ::testing::TestWithParam<DivisionStepCase> {};

// All three values are compared in each case, so a button that moves the wrong one fails, and so
// does a refused step that leaves a partial change.
TEST_P(TimeDivisionStep, KeepsTheLimits) {
  const auto& c = GetParam();
  TimeDivisionValues v = c.before;
  EXPECT_EQ(applyTimeDivisionStep(c.button, v), c.changes) << c.what;
  EXPECT_DOUBLE_EQ(v.length, c.after.length) << c.what;
  EXPECT_DOUBLE_EQ(v.start, c.after.start) << c.what;
  EXPECT_DOUBLE_EQ(v.end, c.after.end) << c.what;
}

// 977 and 978 change the length by five minutes within 0.05 and 24.00; 1.00 less 0.05 is 0.55 on
// the clock. The other known buttons move start or end by the current length: 23.15 plus 0.45 is
// exactly 24.00 and allowed, while 23.30 plus 0.45 would be 24.15 and is refused, not cut to
// 24.00. Start and end may be equal.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeDivisionStep,
    ::testing::Values(
        DivisionStepCase{"977 at the shortest length", 977, {0.05, 8, 17}, false, {0.05, 8, 17}},
        DivisionStepCase{"977 from 0.10", 977, {0.10, 8, 17}, true, {0.05, 8, 17}},
        DivisionStepCase{"977 borrows an hour", 977, {1.00, 8, 17}, true, {0.55, 8, 17}},
        DivisionStepCase{"978 to a whole day", 978, {23.55, 8, 17}, true, {24.00, 8, 17}},
        DivisionStepCase{"978 beyond a day", 978, {24.00, 8, 17}, false, {24.00, 8, 17}},
        DivisionStepCase{"950 to midnight", 950, {1.00, 1.00, 17}, true, {1.00, 0.00, 17}},
        DivisionStepCase{"950 before midnight", 950, {1.00, 0.30, 17}, false, {1.00, 0.30, 17}},
        DivisionStepCase{"951 up to the end", 951, {1.00, 16.00, 17}, true, {1.00, 17.00, 17}},
        DivisionStepCase{"951 past the end", 951, {1.00, 16.30, 17}, false, {1.00, 16.30, 17}},
        DivisionStepCase{"952 down to the start", 952, {1.00, 8.00, 9.00}, true, {1.00, 8.00, 8.00}},
        DivisionStepCase{"952 before the start", 952, {1.00, 8.00, 8.00}, false, {1.00, 8.00, 8.00}},
        DivisionStepCase{"953 to 24.00", 953, {0.45, 8.00, 23.15}, true, {0.45, 8.00, 24.00}},
        DivisionStepCase{"953 past 24.00", 953, {0.45, 8.00, 23.30}, false, {0.45, 8.00, 23.30}},
        DivisionStepCase{"unknown button", 250, {1.00, 8.00, 17.00}, false, {1.00, 8.00, 17.00}}));

// ---- appointment entry's Von / Bis ------------------------------------------

struct EntryStepCase {
  const char* what;
  int button;
  const char* from;
  const char* to;
  bool changes;
  const char* fromAfter;
  const char* toAfter;
};

class EntryStep : public ::testing::TestWithParam<EntryStepCase> {};

TEST_P(EntryStep, StaysWithinTheDay) {
  const auto& c = GetParam();
  const SlotLabels day{"Thema", "08.00", "09.00", "10.00", "11.00"};
  // The 1.00 is the slot length and matches the hour between the labels above.
  EntrySpan span{c.from, c.to, 1.00};
  EXPECT_EQ(applyEntryStep(c.button, span, day), c.changes) << c.what;
  EXPECT_EQ(span.from, c.fromAfter) << c.what;
  EXPECT_EQ(span.to, c.toAfter) << c.what;
}

// A moved time is written without a leading zero, as 8.00, while the untouched one keeps its text.
// From the topic, a step up lands on the first slot; with 953 only Bis moves and Von stays on the
// topic. Von and Bis may meet but not cross.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryStep,
    ::testing::Values(
        EntryStepCase{"950 at the start of the day", 950, "08.00", "10.00", false, "08.00", "10.00"},
        EntryStepCase{"950 back one slot", 950, "09.00", "10.00", true, "8.00", "10.00"},
        EntryStepCase{"951 up to Bis", 951, "09.00", "10.00", true, "10.00", "10.00"},
        EntryStepCase{"951 past Bis", 951, "10.00", "10.00", false, "10.00", "10.00"},
        EntryStepCase{"951 from the topic to the first slot", 951, "Thema", "09.00", true, "8.00", "09.00"},
        EntryStepCase{"952 down to Von", 952, "09.00", "10.00", true, "09.00", "9.00"},
        EntryStepCase{"952 before Von", 952, "09.00", "09.00", false, "09.00", "09.00"},
        EntryStepCase{"953 to the last slot", 953, "09.00", "10.00", true, "09.00", "11.00"},
        EntryStepCase{"953 at the last slot", 953, "09.00", "11.00", false, "09.00", "11.00"},
        EntryStepCase{"953 from the topic", 953, "Thema", "Thema", true, "Thema", "8.00"}));

}  // namespace
}  // namespace orbilo::appointments
