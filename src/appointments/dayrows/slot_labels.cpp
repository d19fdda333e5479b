/*
 * Builds the list of slot labels from a time division and finds the slot of a given label. The
 * record texts become clock times in slotLabelsFromTexts, and buildSlotLabels does all the
 * refusing, so both ways in obey the same limits.
 */
#include "appointments/dayrows/slot_labels.h"

#include <cmath>

#include "calendar/clock_text.h"
#include "calendar/date_calc.h"

namespace orbilo::appointments {
namespace {

using calendar::DateCalc;

}  // namespace

std::string slotLabelOf(double clockTime) {
  std::string label = calendar::formatClockTime(clockTime);
  DateCalc::padWithZeros(kSlotLabelChars, label);
  return label;
}

double clockValueOf(std::string_view text) { return calendar::readClockTime(text); }

std::optional<SlotLabels> buildSlotLabels(double start, double length, double end) {
  // A length of zero would keep the loop below from ever advancing.
  if (DateCalc::minutesOf(length) <= 0) return std::nullopt;
  SlotLabels labels{std::string(kTopicLabel), slotLabelOf(start)};
  double p = start;
  // 8.00 to 9.00 by 0.30 gives 08.00, 08.30 and 09.00.
  do {
    if (static_cast<int>(labels.size()) >= kMaxSlotCount) return std::nullopt;
    p = DateCalc::addTimes(p, length);
    labels.push_back(slotLabelOf(p));
  } while (end > p);
  // Padding only lengthens a label, so 100.00 keeps its six characters and is caught here.
  for (std::size_t i = 1; i < labels.size(); ++i) {
    if (labels[i].size() > static_cast<std::size_t>(kSlotLabelChars)) return std::nullopt;
  }
  return labels;
}

std::optional<SlotLabels> slotLabelsFromTexts(const TimeDivisionTexts& texts) {
  return buildSlotLabels(clockValueOf(texts.dayStart), clockValueOf(texts.slotLength),
                         clockValueOf(texts.dayEnd));
}

int slotIndexOf(const SlotLabels& labels, std::string_view label) {
  if (label == kTopicLabel || labels.empty()) return 0;
  // Comparing minutes instead of text lets "8.00" find "08.00".
  const long wanted = DateCalc::minutesOf(clockValueOf(label));
  for (std::size_t i = 1; i < labels.size(); ++i) {
    if (DateCalc::minutesOf(clockValueOf(labels[i])) == wanted) return static_cast<int>(i);
  }
  return 0;
}

}  // namespace orbilo::appointments
