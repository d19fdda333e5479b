/*
 * Turns Qt events into calls to callbacks that the owning calendar sets, so a canvas without them
 * shows only its background. What a callback does not take goes on to QWidget, as for keys and
 * other events.
 */
#include "views/calendars/paint_canvas.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace orbilo::views {

PaintCanvas::PaintCanvas(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
}

void PaintCanvas::paintEvent(QPaintEvent*) {
  if (!paint) return;
  QPainter painter(this);
  paint(painter);
}

void PaintCanvas::mousePressEvent(QMouseEvent* event) {
  // Other buttons end here without reaching the callback.
  if (event->button() == Qt::LeftButton && leftClick) leftClick(event->position().toPoint());
}

void PaintCanvas::keyPressEvent(QKeyEvent* event) {
  if (key && key(*event)) return;
  QWidget::keyPressEvent(event);
}

void PaintCanvas::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
  // A screen reader hears the keyboard's day, not just "list", when the
  // calendar gets the focus.
  announceFocusedCell();
}

// The position in the cell list is the child number the screen reader gets, so the source must
// list cells in the same order on each call. Without a focused cell nothing is sent.
void PaintCanvas::announceFocusedCell() {
  if (!cells) return;
  const auto all = cells();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (!all[i].focused) continue;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(static_cast<int>(i));
    QAccessible::updateAccessibility(&focus);
  }
}

void PaintCanvas::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

bool PaintCanvas::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && tipAt) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = tipAt(help->pos());
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tip, this);
    // Counts as handled even when the tip was empty.
    return true;
  }
  return QWidget::event(event);
}

}  // namespace orbilo::views
