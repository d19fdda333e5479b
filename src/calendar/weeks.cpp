// Week numbers, the weekly series test, today's date and sort-text helpers.
//
// Each operation here works on private DateCalc instances, so the shared
// calculator is never disturbed by them.

#include <cstdio>
#include <string>

#include "calendar/date_calc.h"
#include "calendar/text_fields.h"

namespace orbilo::calendar {
namespace {

std::int16_t weekOfParsed(const DateCalc& date) {
  DateCalc first;
  first.compose(1, 1, date.year);
  const int d = DateCalc::dayOfYear(date.day, date.month, date.year);
  return static_cast<std::int16_t>((d + first.weekday + 6) / 7);
}

// The sort text of the date the calculator really holds.
std::string normalisedSortText(const DateCalc& date) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", date.year, date.month, date.day);
  return buffer;
}

}  // namespace

std::int16_t DateCalc::weekNumber(std::string_view dateText) {
  DateCalc date;
  if (date.parse(dateText) < 0) return 0;
  return weekOfParsed(date);
}

std::int16_t DateCalc::weekNumberInRange(std::string_view lowerSort, std::string_view upperSort,
                                         std::string_view dateText) {
  DateCalc date;
  if (date.parse(dateText) < 0) return 0;
  const std::int64_t value = leadingInteger(date.sortTextView());
  if (value < leadingInteger(lowerSort) || value > leadingInteger(upperSort)) return 0;
  return weekOfParsed(date);
}

// Stepping the candidate week by week until it reaches the date, as the rule
// is stated, ends on the date exactly when the distance in days from the
// first candidate is a non-negative multiple of the step; that is computed
// directly. The candidates are real dates, so a date whose sort text is not
// that of a real date (an accepted 31.04.) is never reached.
bool DateCalc::isOnWeeklySeries(std::string_view startSort, std::string_view dateText, int stepWeeks) {
  if (stepWeeks < 1) return false;
  std::string startText;
  sortTextToText(startText, startSort);
  DateCalc start;
  DateCalc date;
  if (start.parse(startText) < 0 || date.parse(dateText) < 0) return false;
  if (date.sortTextView() != normalisedSortText(date)) return false;
  const std::int64_t firstCandidate =
      static_cast<std::int64_t>(start.dayNumber()) + date.weekday - start.weekday;
  const std::int64_t gap = date.dayNumber() - firstCandidate;
  return gap >= 0 && gap % (7 * static_cast<std::int64_t>(stepWeeks)) == 0;
}

std::int16_t DateCalc::todayText(const Clock& clock, std::string& out) {
  const LocalDateTime now = clock.now();
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d.%02d.%d", now.day, now.month, now.year);
  out = buffer;
  DateCalc today;
  return today.parse(out);
}

void DateCalc::sortTextToText(std::string& out, std::string_view sortText) {
  const std::string_view in = sortText.substr(0, sortText.find('\0'));
  auto at = [in](std::size_t i) { return i < in.size() ? in[i] : ' '; };
  out = {at(6), at(7), '.', at(4), at(5), '.', at(0), at(1), at(2), at(3)};
}

int DateCalc::isBitSet(int mask, int bit) {
  if (bit < 0 || bit > 30) return 0;
  return mask & (1 << bit);
}

}  // namespace orbilo::calendar
