#pragma once
// The client area of a calendar window: paints through a callback and hands
// left clicks and tooltip requests back in its own coordinates (below the
// window's menu bar).

#include <QString>
#include <QWidget>
#include <functional>

namespace orbilo::views {

class PaintCanvas final : public QWidget {
 public:
  explicit PaintCanvas(QWidget* parent);

  std::function<void(QPainter&)> paint;
  std::function<void(QPoint)> leftClick;
  std::function<QString(QPoint)> tipAt;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;
};

}  // namespace orbilo::views
