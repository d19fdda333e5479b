// The time division's step buttons and appointment entry's steps.
#include "appointments/dialogs/slot_steps.h"

#include <gtest/gtest.h>

namespace orbilo::appointments {
namespace {

// ---- time division buttons --------------------------------------------------

struct DivisionStepCase {
  const char* what;
  int button;
  // Length, start and end, in that order. The two digits after the point are minutes, not parts of
  // an hour, so five minutes below 1.00 is 0.55.
  TimeDivisionValues before;
  // The return value expected of the step. Where it is false, the values after repeat those
  // before, so a refused step must leave them untouched.
  bool changes;
  TimeDivisionValues after;
};

class TimeDivisionStep : public ::testing::TestWithParam<DivisionStepCase> {};

// The step edits v in place, so each case works on a copy of its const parameter. Comparing all
// three values also catches a button that moves the wrong one.
TEST_P(TimeDivisionStep, KeepsTheLimits) {
  const auto& c = GetParam();
  TimeDivisionValues v = c.before;
  EXPECT_EQ(applyTimeDivisionStep(c.button, v), c.changes) << c.what;
  EXPECT_DOUBLE_EQ(v.length, c.after.length) << c.what;
  EXPECT_DOUBLE_EQ(v.start, c.after.start) << c.what;
  EXPECT_DOUBLE_EQ(v.end, c.after.end) << c.what;
}

// 977 and 978 change the length by five minutes; the other steps are one slot length. 953 may take
// 23.15 plus 0.45 to 24.00, but 23.30 plus 0.45 would be 24.15 and is refused.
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
  // A label text and not a number, because it can also be Thema, which has no clock time.
  const char* from;
  const char* to;
  bool changes;
  const char* fromAfter;
  const char* toAfter;
};

class EntryStep : public ::testing::TestWithParam<EntryStepCase> {};

TEST_P(EntryStep, StaysWithinTheDay) {
  const auto& c = GetParam();
  // Thema stands before the first clock label: 951 leads from it to 08.00, but 950 at 08.00 is
  // refused and does not lead back to it.
  const SlotLabels day{"Thema", "08.00", "09.00", "10.00", "11.00"};
  EntrySpan span{c.from, c.to, 1.00};
  EXPECT_EQ(applyEntryStep(c.button, span, day), c.changes) << c.what;
  EXPECT_EQ(span.from, c.fromAfter) << c.what;
  EXPECT_EQ(span.to, c.toAfter) << c.what;
}

// Von and Bis may meet but not cross. 953 from Thema moves Bis alone to 08.00 and leaves Von on
// Thema.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryStep,
    ::testing::Values(
        EntryStepCase{"950 at the start of the day", 950, "08.00", "10.00", false, "08.00", "10.00"},
        EntryStepCase{"950 back one slot", 950, "09.00", "10.00", true, "08.00", "10.00"},
        EntryStepCase{"951 up to Bis", 951, "09.00", "10.00", true, "10.00", "10.00"},
        EntryStepCase{"951 past Bis", 951, "10.00", "10.00", false, "10.00", "10.00"},
        EntryStepCase{"951 from the topic to the first slot", 951, "Thema", "09.00", true, "08.00", "09.00"},
        EntryStepCase{"952 down to Von", 952, "09.00", "10.00", true, "09.00", "09.00"},
        EntryStepCase{"952 before Von", 952, "09.00", "09.00", false, "09.00", "09.00"},
        EntryStepCase{"953 to the last slot", 953, "09.00", "10.00", true, "09.00", "11.00"},
        EntryStepCase{"953 at the last slot", 953, "09.00", "11.00", false, "09.00", "11.00"},
        EntryStepCase{"953 from the topic", 953, "Thema", "Thema", true, "Thema", "08.00"}));

}  // namespace
}  // namespace orbilo::appointments
