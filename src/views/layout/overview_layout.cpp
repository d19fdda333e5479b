/*
 * Derives the overview's grid from window size and font, gives the rectangles of its parts and
 * maps a click back to a cell. layoutOverview fills in the numbers, the rectangle methods compute
 * from them, and overviewHitAt tests against those same rectangles.
 */
#include "views/layout/overview_layout.h"

#include <algorithm>
#include <string>

namespace orbilo::views {

CellRect OverviewGeometry::labelRect(int row) const {
  const int top = 2 * rowHeight + row * rowHeight;
  return CellRect{1, top, labelWidth, top + rowHeight};
}

CellRect OverviewGeometry::weekdayRect(int column) const {
  const int left = labelWidth + column * columnWidth;
  return CellRect{left, 1, left + columnWidth, rowHeight};
}

CellRect OverviewGeometry::dayNumberRect(int column) const {
  const int left = labelWidth + column * columnWidth;
  return CellRect{left, rowHeight, left + columnWidth, 2 * rowHeight};
}

CellRect OverviewGeometry::headerRect(int column) const {
  const int left = labelWidth + column * columnWidth;
  return CellRect{left, 1, left + columnWidth, 2 * rowHeight};
}

CellRect OverviewGeometry::slotRect(int column, int row) const {
  const int left = labelWidth + column * columnWidth;
  const int top = 2 * rowHeight + row * rowHeight;
  return CellRect{left, top, left + columnWidth, top + rowHeight};
}

OverviewGeometry layoutOverview(int width, int height, const TextMetrics& metrics, int sectionWidth,
                                int slotCount, int firstSlot) {
  OverviewGeometry g;
  g.labelWidth = std::max(metrics.width("XXXX"), metrics.width("00.00") + metrics.width("0"));
  g.columnWidth =
      std::max(1, metrics.width(std::string(static_cast<std::size_t>(std::clamp(sectionWidth, 2, 8)), 'X')));
  g.rowHeight = std::max(1, metrics.height);
  g.columns = std::max(0, width) / g.columnWidth + 1;
  g.rows = std::max(0, height) / g.rowHeight;
  g.dayColumns = g.columns - 1;
  // Without a time division slotCount - 1 is negative; the inner max keeps the upper bound at 1,
  // since std::clamp needs its bounds in order.
  g.firstSlot = std::clamp(firstSlot, 1, std::max(1, slotCount - 1));
  const int slotsLeft = std::max(0, slotCount - g.firstSlot);
  // With fewer than two text lines rows - 2 is negative and becomes 0. With 20 rows, 30 slots and
  // firstSlot 15, the 15 slots left set the limit, not 18.
  g.slotRows = std::clamp(std::min(g.rows - 2, slotsLeft), 0, slotsLeft);
  return g;
}

std::optional<OverviewHit> overviewHitAt(const OverviewGeometry& g, int x, int y) {
  // Division rounds towards zero, so without this test a point just left of the first day column
  // would count as column 0.
  if (x < g.labelWidth) return std::nullopt;
  const int column = (x - g.labelWidth) / g.columnWidth;
  if (column >= g.dayColumns) return std::nullopt;
  if (g.headerRect(column).contains(x, y)) return OverviewHit{column, 0};
  for (int row = 0; row < g.slotRows; ++row)
    if (g.slotRect(column, row).contains(x, y)) return OverviewHit{column, g.firstSlot + row};
  return std::nullopt;
}

}  // namespace orbilo::views
