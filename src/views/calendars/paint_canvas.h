#pragma once
// The client area of a calendar window: paints through a callback and hands
// left clicks, keys and tooltip requests back in its own coordinates (below
// the window's menu bar); `cells` tells a screen reader what it painted
// (canvas_accessible.h). Focus coming or going repaints it, so the
// keyboard's day can show its frame only while the canvas has the focus.

#include <QString>
#include <QWidget>
#include <functional>

#include "views/calendars/canvas_accessible.h"

class QKeyEvent;

namespace orbilo::views {

class PaintCanvas final : public QWidget {
 public:
  explicit PaintCanvas(QWidget* parent);

  std::function<void(QPainter&)> paint;
  std::function<void(QPoint)> leftClick;
  std::function<QString(QPoint)> tipAt;
  // True when the key was taken.
  std::function<bool(const QKeyEvent&)> key;
  CellSource cells;

  // Tells a screen reader which cell the keyboard is on now.
  void announceFocusedCell();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;
};

}  // namespace orbilo::views
