/*
 * Computes what the step buttons of the time division and of appointment entry do to their values.
 * Both functions convert clock values to whole minutes, work out one candidate, check it against
 * the limits and write it back only when it passes, so a refused step leaves the caller's data
 * untouched. The time division is driven by a table; appointment entry needs a switch, because a
 * field may hold the topic label instead of a time.
 */
#include "appointments/dialogs/slot_steps.h"

#include <array>

#include "calendar/clock_text.h"
#include "calendar/date_calc.h"

namespace orbilo::appointments {
namespace {

using calendar::DateCalc;

constexpr long kFiveMinutes = 5;
constexpr long kWholeDay = 24L * 60;

double timeOf(long minutes) { return DateCalc::minutesToTime(static_cast<double>(minutes)); }

// One button: the member it changes, how the candidate is computed and the test that candidate has
// to pass. The test sees the values before the change.
struct DivisionStep {
  int id;
  double TimeDivisionValues::*field;
  long (*compute)(const TimeDivisionValues&);  // new value in minutes
  bool (*keeps)(const TimeDivisionValues&, long);
};

long len(const TimeDivisionValues& v) { return DateCalc::minutesOf(v.length); }
long start(const TimeDivisionValues& v) { return DateCalc::minutesOf(v.start); }
long end(const TimeDivisionValues& v) { return DateCalc::minutesOf(v.end); }

// The length moves by five minutes, start and end by the current length. With start 960, end 1020
// and length 60 minutes, start up gives 1020 and is kept, as start may equal end; the next press
// gives 1080 and is refused.
const std::array<DivisionStep, 6> kDivisionSteps{{
    {kLengthDown, &TimeDivisionValues::length, [](const auto& v) { return len(v) - kFiveMinutes; },
     [](const auto&, long r) { return r >= kFiveMinutes; }},
    {kLengthUp, &TimeDivisionValues::length, [](const auto& v) { return len(v) + kFiveMinutes; },
     [](const auto&, long r) { return r <= kWholeDay; }},
    {kStartDown, &TimeDivisionValues::start, [](const auto& v) { return start(v) - len(v); },
     [](const auto&, long r) { return r >= 0; }},
    {kStartUp, &TimeDivisionValues::start, [](const auto& v) { return start(v) + len(v); },
     [](const auto& v, long r) { return r <= end(v); }},
    {kEndDown, &TimeDivisionValues::end, [](const auto& v) { return end(v) - len(v); },
     [](const auto& v, long r) { return start(v) <= r; }},
    {kEndUp, &TimeDivisionValues::end, [](const auto& v) { return end(v) + len(v); },
     [](const auto&, long r) { return r <= kWholeDay; }},
}};

long valueOf(std::string_view text) { return DateCalc::minutesOf(clockValueOf(text)); }

}  // namespace

bool applyTimeDivisionStep(int buttonId, TimeDivisionValues& values) {
  for (const DivisionStep& step : kDivisionSteps) {
    if (step.id != buttonId) continue;
    const long result = step.compute(values);
    if (!step.keeps(values, result)) return false;
    values.*step.field = timeOf(result);
    return true;
  }
  return false;
}

bool applyEntryStep(int buttonId, EntrySpan& span, const SlotLabels& labels) {
  // The bounds are entry 1 and the last entry, so fewer than two labels leave nothing to step
  // within.
  if (labels.size() < 2) return false;
  const long length = DateCalc::minutesOf(span.slotLength);
  const long first = valueOf(labels[1]);
  const long last = valueOf(labels.back());
  const bool fromTopic = span.from == kTopicLabel;
  std::string* field = nullptr;
  long result = 0;
  bool keeps = false;
  switch (buttonId) {
    case kStartDown:
      field = &span.from;
      result = valueOf(span.from) - length;
      keeps = !fromTopic && first <= result;
      break;
    case kStartUp:
      field = &span.from;
      result = fromTopic ? first : valueOf(span.from) + length;
      // With the topic label in "Bis" there is no time to compare with, so the step is refused.
      keeps = span.to == kTopicLabel ? false : result <= valueOf(span.to);
      break;
    case kEndDown:
      field = &span.to;
      result = valueOf(span.to) - length;
      // When "Von" is the topic label it sets no useful lower bound, so the first slot does. With
      // a first slot at 480 and a length of 30 minutes, "Bis" goes from 510 to 480, but not on to
      // 450.
      keeps = span.to != kTopicLabel && valueOf(span.from) <= result && (!fromTopic || first <= result);
      break;
    case kEndUp:
      field = &span.to;
      result = span.to == kTopicLabel ? first : valueOf(span.to) + length;
      keeps = result <= last;
      break;
    default: return false;
  }
  if (!keeps) return false;
  *field = calendar::clockText(static_cast<int>(result));
  return true;
}

}  // namespace orbilo::appointments
