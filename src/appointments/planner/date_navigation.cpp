/*
 * Turns a planner button into a new date: the table gives the step in days and years, and
 * navigatedDate applies it to the day of the year.
 */
#include "appointments/planner/date_navigation.h"

#include <array>

#include "appointments/planner/planner_ids.h"

namespace orbilo::planner {

namespace {

struct StepEntry {
  int id;
  NavigationStep step;
};

constexpr std::array<StepEntry, 8> kSteps{{
    {kDayForward, {1, 0}},
    {kDayBack, {-1, 0}},
    {kWeekForward, {7, 0}},
    {kWeekBack, {-7, 0}},
    {kMonthForward, {30, 0}},
    {kMonthBack, {-30, 0}},
    {kYearBack, {0, -1}},
    {kYearForward, {0, 1}},
}};

}  // namespace

std::optional<NavigationStep> navigationStep(int buttonId) {
  for (const StepEntry& e : kSteps)
    if (e.id == buttonId) return e.step;
  return std::nullopt;
}

std::optional<std::string> navigatedDate(calendar::DateCalc& date, std::string_view dateText, int buttonId) {
  const auto step = navigationStep(buttonId);
  if (!step) return std::nullopt;
  calendar::DateCalc probe = date;
  if (probe.parse(dateText) < 0) return std::nullopt;
  // 28.12.1995 is day 362; a week forward gives 369, which rolls over to 04.01.1996.
  const int n = calendar::DateCalc::dayOfYear(probe.day, probe.month, probe.year) + step->days;
  probe.setDayOfYear(probe.year + step->years, n);
  probe.compose(probe.day, probe.month, probe.year);
  const std::string moved(probe.textView());
  // Parsing the result again refuses a year out of range; `date` is assigned only afterwards, so a
  // refusal leaves it as it was.
  if (probe.parse(moved) < 0) return std::nullopt;
  date = probe;
  return moved;
}

}  // namespace orbilo::planner
