#pragma once
// Draws a built overview grid: the label column, the two header rectangles
// of each day in its day colour (the month marker cross-hatched in red), and
// each slot's white cell with its pictures. Reads nothing but its arguments.

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QString>
#include <array>
#include <string>
#include <vector>

#include "views/layout/overview_layout.h"
#include "views/overview/overview_grid.h"

class QPainter;

namespace orbilo::views {

struct OverviewLook {
  std::array<QColor, 3> dayColours;  // Sunday, weekday, holiday
  const QHash<QString, QPixmap>* pictures = nullptr;
  QColor ink{Qt::black};  // of the slot labels, on the canvas (the widget's palette)
};

void paintOverview(QPainter& painter, const OverviewGeometry& geometry, const OverviewGrid& grid,
                   const std::vector<std::string>& slotLabels, const OverviewLook& look);

// Where a picture goes in a cell: at left + 2, top + 2 in its own size, made
// smaller (keeping its shape) when the cell is narrower or lower.
[[nodiscard]] QRect pictureRect(const CellRect& cell, QSize pictureSize);

}  // namespace orbilo::views
