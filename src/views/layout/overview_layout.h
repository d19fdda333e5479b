#pragma once
// The graphic overview's grid, computed from the client size and the font:
//
//   L = width of "XXXX", at least  the label column: a slot label "hh.mm"
//       that of "00.00" and one    centred in it keeps half a digit clear
//       more digit                 of the first day column
//   W = width of N "X"             a day column (N = section width, 2..8)
//   H = the text height            a row
//   columns = width / W + 1, rows = height / H   (what fits; column 0 is
//             the label column, so columns - 1 days are laid out)
//   day k (0-based) at x = L + kW: header rows (x, 1)..(x + W, H) and
//             (x, H)..(x + W, 2H); slot row n at y = 2H + nH
//   slot rows: from the first slot on, at most rows - 2 of them and never
//             past the last slot of the time division
//
// A window lower than two text lines lays out no slot rows; one without a
// time division (slotCount 0) neither.

#include <optional>
#include <vector>

#include "views/layout/cell_rect.h"
#include "views/layout/text_metrics.h"

namespace orbilo::views {

struct OverviewGeometry {
  int labelWidth = 0;   // L
  int columnWidth = 0;  // W
  int rowHeight = 0;    // H
  int columns = 0;      // what fits, label column included
  int rows = 0;         // what fits, the two header rows included
  int dayColumns = 0;   // columns - 1
  int firstSlot = 1;    // index into the slot labels of slot row 0
  int slotRows = 0;     // slot rows laid out

  [[nodiscard]] CellRect labelRect(int row) const;
  [[nodiscard]] CellRect weekdayRect(int column) const;
  [[nodiscard]] CellRect dayNumberRect(int column) const;
  // Both header rectangles together.
  [[nodiscard]] CellRect headerRect(int column) const;
  [[nodiscard]] CellRect slotRect(int column, int row) const;
};

// firstSlot 1 .. slotCount - 1 (kept there), sectionWidth 2..8 characters.
[[nodiscard]] OverviewGeometry layoutOverview(int width, int height, const TextMetrics& metrics,
                                              int sectionWidth, int slotCount, int firstSlot);

// What a click hits: the day column (0-based) and the slot index, 0 for a
// header. None outside every laid-out cell.
struct OverviewHit {
  int column = 0;
  int slot = 0;
  friend bool operator==(const OverviewHit&, const OverviewHit&) = default;
};
[[nodiscard]] std::optional<OverviewHit> overviewHitAt(const OverviewGeometry& geometry, int x, int y);

}  // namespace orbilo::views
