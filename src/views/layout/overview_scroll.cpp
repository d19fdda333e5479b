/*
 * Turns scroll steps and thumb positions into a day offset or a first slot: a step becomes a
 * signed distance, and the sum goes through the same range check as a thumb position.
 */
#include "views/layout/overview_scroll.h"

#include <algorithm>

namespace orbilo::views {

namespace {

int stepSize(ScrollStep step, int page) {
  switch (step) {
    case ScrollStep::LineBack: return -1;
    case ScrollStep::LineForward: return 1;
    case ScrollStep::PageBack: return -std::max(1, page);
    case ScrollStep::PageForward: return std::max(1, page);
  }
  return 0;
}

}  // namespace

int dayOffsetAt(int position) { return position < 0 || position > kOverviewLastOffset ? 0 : position; }

int stepDayOffset(int offset, ScrollStep step, int dayColumns) {
  // With seven day columns, a page forward from 360 gives 367, which is past 364 and so becomes 0.
  return dayOffsetAt(offset + stepSize(step, dayColumns));
}

int firstSlotAt(int position, int slotCount) { return std::clamp(position, 1, std::max(1, slotCount - 1)); }

int stepFirstSlot(int firstSlot, ScrollStep step, int rows, int slotCount) {
  return firstSlotAt(firstSlot + stepSize(step, rows - 2), slotCount);
}

}  // namespace orbilo::views
