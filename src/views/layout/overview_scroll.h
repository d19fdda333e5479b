#pragma once
// Where the graphic overview stands: the first day as an offset of 0..364
// days from the planner's date when the overview was last refreshed, and the
// first slot row as an index into the slot labels (1 .. slotCount - 1, the
// last slot; 0, the topic, is never shown).
//
// Stepping left of the planner's date or beyond 364 days ahead goes back to
// the planner's date. Keeping an offset (instead of a day of the year) lets
// the view cross New Year without looking at any other date.

namespace orbilo::views {

inline constexpr int kOverviewLastOffset = 364;

enum class ScrollStep { LineBack, LineForward, PageBack, PageForward };

// The day offset after a step; a page is `dayColumns` days.
[[nodiscard]] int stepDayOffset(int offset, ScrollStep step, int dayColumns);
// The offset for the thumb released at `position` (0..364).
[[nodiscard]] int dayOffsetAt(int position);

// The first slot after a step; a page is rows - 2 slot rows (at least one).
// Kept within 1 .. slotCount - 1, so the last slot stays in view (1 without
// a time division).
[[nodiscard]] int stepFirstSlot(int firstSlot, ScrollStep step, int rows, int slotCount);
[[nodiscard]] int firstSlotAt(int position, int slotCount);

}  // namespace orbilo::views
