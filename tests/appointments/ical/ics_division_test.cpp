// The time division as export and import read it: the minutes of the slots
// and how an interval of a day is clipped and rounded to them.
#include "appointments/ical/ics_division.h"

#include <gtest/gtest.h>

namespace orbilo::appointments::ical {
namespace {

const std::vector<std::string> kHours{"Thema", "08.00", "09.00", "10.00", "11.00"};
const std::vector<std::string> kToMidnight{"Thema", "23.00", "23.30", "24.00"};

TEST(TimeDivision, SpansEndAtTheNextLabelOrOneStepAfterTheLast) {
  const struct {
    std::vector<std::string> labels;
    int first, last;
    std::optional<std::pair<int, int>> span;
  } cases[] = {
      {kHours, 1, 2, std::pair{480, 600}},
      {kHours, 4, 4, std::pair{660, 720}},
      {kHours, 5, 5, std::nullopt},  // past the division, no label of its own
      {kToMidnight, 2, 2, std::pair{1410, 1440}},
      {kToMidnight, 3, 3, std::pair{1440, 1470}},  // the slot of midnight: into the next day
      {{"Thema", "08.00"}, 1, 1, std::pair{480, 540}},
      {{"Thema", "08:00", "09:00"}, 1, 1, std::nullopt},  // ":" is no slot label
  };
  for (const auto& c : cases) {
    const TimeDivision d(c.labels);
    EXPECT_EQ(d.span(c.first, c.last, ""), c.span) << c.labels[1] << " " << c.first << ".." << c.last;
  }
  // A label the division does not hold stands for one step from itself.
  EXPECT_EQ(TimeDivision(kToMidnight).span(1003, 1003, "07.15"), (std::pair{435, 465}));
}

TEST(TimeDivision, IntervalsAreClippedToTheDivisionAndRoundedToItsSlots) {
  const struct {
    int from, to;
    std::optional<SlotCover> cover;  // firstSlot, lastSlot, clipped, rounded
  } cases[] = {
      {480, 600, SlotCover{1, 2, false, false}},
      {510, 570, SlotCover{1, 2, false, true}},
      {420, 540, SlotCover{1, 1, true, false}},
      {690, 780, SlotCover{4, 4, true, true}},
      {600, 601, SlotCover{3, 3, false, true}},
      {420, 480, std::nullopt},
      {720, 800, std::nullopt},
  };
  const TimeDivision d(kHours);
  ASSERT_TRUE(d.valid());
  for (const auto& c : cases) {
    const auto got = d.cover(c.from, c.to);
    ASSERT_EQ(got.has_value(), c.cover.has_value()) << c.from << "-" << c.to;
    if (!got) continue;
    EXPECT_EQ(got->firstSlot, c.cover->firstSlot) << c.from << "-" << c.to;
    EXPECT_EQ(got->lastSlot, c.cover->lastSlot) << c.from << "-" << c.to;
    EXPECT_EQ(got->clipped, c.cover->clipped) << c.from << "-" << c.to;
    EXPECT_EQ(got->rounded, c.cover->rounded) << c.from << "-" << c.to;
  }
}

TEST(TimeDivision, OnlyRisingClockLabelsMakeADivisionToImportInto) {
  const struct {
    std::vector<std::string> labels;
    bool valid;
  } cases[] = {
      {kHours, true},
      {kToMidnight, true},
      {{"Thema", "08.00"}, true},
      {{"Thema"}, false},
      {{"Thema", "09.00", "08.00"}, false},
      {{"Thema", "08.00", "08.00"}, false},
      {{"Thema", "08.00", "neun"}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeDivision(c.labels).valid(), c.valid) << c.labels.back();
}

}  // namespace
}  // namespace orbilo::appointments::ical
