/*
 * Turns a finished geometry and grid into paint calls and keeps nothing between calls.
 * paintOverview goes down the label column first and then day by day, laying each background
 * before what sits on it. drawPicture finds a pixmap by name and lets pictureRect place it.
 * Geometry, grid and labels have to belong together, since they are joined by index alone.
 */
#include "views/overview/overview_painter.h"

#include <QPainter>

#include "calendar/date_tables.h"
#include "views/colours/readable_ink.h"

namespace orbilo::views {

namespace {

constexpr int kPictureInset = 2;

QRect toQRect(const CellRect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

void drawPicture(QPainter& painter, const OverviewLook& look, const CellRect& cell, const char* name) {
  // An empty name means no picture; a name missing from the table is passed over too.
  if (!look.pictures || !*name) return;
  const auto found = look.pictures->constFind(QString::fromLatin1(name));
  if (found == look.pictures->constEnd() || found->isNull()) return;
  // A pixmap made for a high-density screen has more pixels than its size on screen, so the fit is
  // reckoned in device-independent units.
  const QSize logical = (found->deviceIndependentSize()).toSize();
  painter.drawPixmap(pictureRect(cell, logical), *found);
}

}  // namespace

QRect pictureRect(const CellRect& cell, QSize pictureSize) {
  const int roomW = std::max(1, cell.width() - 2 * kPictureInset);
  const int roomH = std::max(1, cell.height() - 2 * kPictureInset);
  QSize size = pictureSize;
  // A 32 x 32 picture in a cell 24 wide and 20 high has 20 x 16 of room and is drawn 16 x 16.
  if (size.width() > roomW || size.height() > roomH) size = size.scaled(roomW, roomH, Qt::KeepAspectRatio);
  return QRect(cell.left + kPictureInset, cell.top + kPictureInset, std::max(1, size.width()),
               std::max(1, size.height()));
}

void paintOverview(QPainter& painter, const OverviewGeometry& g, const OverviewGrid& grid,
                   const std::vector<std::string>& slotLabels, const OverviewLook& look) {
  painter.setPen(look.ink);
  for (int row = 0; row < g.slotRows; ++row) {
    const std::size_t index = static_cast<std::size_t>(g.firstSlot) + static_cast<std::size_t>(row);
    if (index >= slotLabels.size()) break;
    painter.drawText(toQRect(g.labelRect(row)), Qt::AlignCenter | Qt::TextDontClip,
                     QString::fromStdString(slotLabels[index]));
  }
  const QBrush hatch(Qt::red, Qt::DiagCrossPattern);
  for (int k = 0; k < static_cast<int>(grid.days.size()); ++k) {
    const OverviewDay& column = grid.days[static_cast<std::size_t>(k)];
    const QColor colour = look.dayColours[static_cast<std::size_t>(column.day.colour)];
    for (const CellRect& r : {g.weekdayRect(k), g.dayNumberRect(k)}) {
      painter.fillRect(toQRect(r), colour);
      if (column.marked) painter.fillRect(toQRect(r), hatch);
    }
    painter.setPen(inkOn(colour));
    painter.drawText(
        toQRect(g.weekdayRect(k)), Qt::AlignCenter | Qt::TextDontClip,
        QString::fromLatin1(calendar::weekdayShortNames[static_cast<std::size_t>(column.day.weekday)]));
    painter.drawText(toQRect(g.dayNumberRect(k)), Qt::AlignCenter | Qt::TextDontClip,
                     QString::number(column.day.day) + QLatin1Char('.'));
    for (int row = 0; row < static_cast<int>(column.cells.size()) && row < g.slotRows; ++row) {
      const CellRect cell = g.slotRect(k, row);
      const QRect rect = toQRect(cell);
      painter.fillRect(rect, Qt::white);
      painter.setPen(QColor(200, 200, 200));
      // drawRect with a one-pixel pen reaches one pixel past the width and height, so the frame
      // uses a smaller rectangle to stay in the cell.
      painter.drawRect(rect.adjusted(0, 0, -1, -1));
      const OverviewSlot& slot = column.cells[static_cast<std::size_t>(row)];
      drawPicture(painter, look, cell, slotPictureName(slot.mark));
      // Both pictures start at the same corner, so the note goes on top of the slot's mark.
      drawPicture(painter, look, cell, notePictureName(slot.note));
    }
  }
}

}  // namespace orbilo::views
