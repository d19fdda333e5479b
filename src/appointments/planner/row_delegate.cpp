/*
 * Draws one list row from the row table in AppState, which the item refers to by a row number
 * instead of holding text of its own. The size comes from rowHeight and the positions from
 * layoutRow, both measured with the option's font, so height and contents agree. Painting goes
 * from back to front: background, label, picture with alarm mark, text, focus frame.
 */
#include "appointments/planner/row_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include "appstate/app_state.h"
#include "platform/codec/qstring_codec.h"
#include "platform/qt/icons.h"
#include "views/colours/readable_ink.h"

namespace orbilo::planner {

namespace {

// Blue of the topic rows; readable on white and on the selection colour.
constexpr QRgb kTopicBlue = 0x0000C0;

}  // namespace

RowDelegate::RowDelegate(const shell::AppState& state, RowIndent indent, QObject* parent)
    : QStyledItemDelegate(parent), state_(state), indent_(indent) {}

QSize RowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {option.rect.width(), rowHeight(option.fontMetrics)};
}

void RowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
  // The number may point past the table when the table has shrunk since the list was filled; such
  // an item paints nothing.
  const int row = index.data(kRowNumberRole).toInt();
  if (row < 0 || row >= static_cast<int>(state_.plannerRows.size())) return;
  const shell::PlannerRow& r = state_.plannerRows[static_cast<std::size_t>(row)];

  const bool selected = option.state & QStyle::State_Selected;
  const QPalette& pal = option.palette;
  painter->save();
  painter->fillRect(option.rect, selected ? pal.highlight() : pal.base());

  // The text is converted from CP1252 before it is measured, so the ellipsis is placed by the
  // characters that are really drawn.
  const RowLayout layout =
      layoutRow(option.fontMetrics, option.rect, r.rowKind, codec::fromCp1252(r.rowText), indent_);
  // The palette's own text colour (a dark or high-contrast theme has its
  // own); topics keep their blue where it reads on the palette's base.
  const QColor back = selected ? pal.highlight().color() : pal.base().color();
  const QColor wanted = selected               ? pal.highlightedText().color()
                        : isBlueRow(r.rowKind) ? QColor(kTopicBlue)
                                               : pal.text().color();
  // The ink is chosen against the colour just filled in, so a selected row is judged against the
  // highlight and not the base.
  const QColor ink = views::readableInk(wanted, back);
  painter->setPen(ink);
  painter->setFont(option.font);
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
  if (!layout.labelRect.isEmpty()) painter->drawText(layout.labelRect, flags, codec::fromCp1252(r.rowLabel));
  if (!layout.bitmapRect.isEmpty()) {
    const QString name = rowBitmapName(r.rowKind);
    const QPixmap pixmap = state_.rowBitmaps.value(name);
    if (!pixmap.isNull()) {
      painter->drawPixmap(layout.bitmapRect, pixmap);
    } else {
      // False for a name that has no picture: the cell then stays empty.
      (void)platform::paintRowBitmap(*painter, QRectF(layout.bitmapRect), name);
    }
    // The mark goes over the kind's picture. An alarm row shows the alarm as its picture already,
    // and a row without a picture gets no mark.
    if (r.rowAlarm && r.rowKind != shell::kRowAlarm)
      platform::paintAlarmMark(*painter, QRectF(layout.bitmapRect));
  }
  painter->drawText(layout.textRect, flags, layout.text);

  if (option.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect focus;
    // Copies just the shared base part (rectangle, state, palette); the background is set by hand
    // because the base part does not hold it.
    focus.QStyleOption::operator=(option);
    focus.backgroundColor = selected ? pal.highlight().color() : pal.base().color();
    QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter);
  }
  // Gives back the pen and font, so the next row starts from the painter's own settings.
  painter->restore();
}

}  // namespace orbilo::planner
