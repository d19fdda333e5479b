// The planner's date buttons: days by the day of the year across year ends,
// "M+" as thirty days, "J+" keeping the day of the year.

#include <gtest/gtest.h>

#include "appointments/planner/date_navigation.h"
#include "appointments/planner/planner_ids.h"

namespace orbilo::planner {
namespace {

struct Step {
  const char* from;
  int button;
  const char* to;  // nullptr: the planner stays where it is
};

constexpr Step kSteps[] = {
    {"01.01.2002", kDayBack, "31.12.2001"},
    {"31.12.2001", kDayForward, "01.01.2002"},
    {"28.12.2001", kWeekForward, "04.01.2002"},
    {"03.01.2002", kWeekBack, "27.12.2001"},
    {"15.12.2001", kMonthForward, "14.01.2002"},
    {"10.01.2002", kMonthBack, "11.12.2001"},
    {"29.02.2004", kDayForward, "01.03.2004"},
    {"01.03.2004", kYearForward, "02.03.2005"},  // day 61 of 2004 is 2 March in 2005
    {"02.03.2005", kYearBack, "01.03.2004"},
    {"31.12.2004", kYearForward, "01.01.2006"},  // day 366 has no place in 2005
    {"31.12.2003", kYearForward, "30.12.2004"},
    {"31.04.2002", kDayForward, "02.05.2002"},  // 31.04. counts as 01.05.
    {"31.12.2100", kDayForward, nullptr},       // the calendar ends with 2100
    {"01.01.1900", kDayBack, nullptr},
    {"15.06.2100", kYearForward, nullptr},
    {"30.02.2002", kDayForward, nullptr},  // not a date
    {"", kDayForward, nullptr},
    {"01.01.2002", kToday, nullptr},  // not a navigation button
};

TEST(Navigation, StepsAcrossYearEnds) {
  for (const Step& s : kSteps) {
    calendar::DateCalc shared;
    const auto moved = navigatedDate(shared, s.from, s.button);
    if (s.to == nullptr) {
      EXPECT_FALSE(moved.has_value()) << s.from << " button " << s.button << " gave " << *moved;
    } else {
      ASSERT_TRUE(moved.has_value()) << s.from << " button " << s.button;
      EXPECT_EQ(*moved, s.to) << s.from << " button " << s.button;
      EXPECT_EQ(shared.textView(), s.to) << "sharedDate follows the new date";
    }
  }
}

TEST(Navigation, WeekForwardIntoTheNewYearIsWeekOne) {
  calendar::DateCalc shared;
  const auto moved = navigatedDate(shared, "28.12.2001", kWeekForward);
  ASSERT_TRUE(moved);
  EXPECT_EQ(calendar::DateCalc::weekNumber(*moved), 1);
}

}  // namespace
}  // namespace orbilo::planner
