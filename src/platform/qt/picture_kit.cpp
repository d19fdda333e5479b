/*
 * Paints small pictures from code at whatever size is asked for. An icon request enters the engine
 * at pixmap or scaledPixmap, goes on to paint and drawInUnits, and ends in the Drawing function,
 * which knows nothing of the target size. The helpers below drawInUnits are what such functions
 * are built from. They leave their pen, brush or font set on the painter, so a drawing must not
 * rely on earlier settings; drawInUnits saves and restores the painter around the whole drawing.
 */
#include "platform/qt/picture_kit.h"

#include <QFont>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <algorithm>

namespace orbilo::platform::kit {
namespace {

class PictureEngine final : public QIconEngine {
 public:
  explicit PictureEngine(Drawing draw) : draw_(std::move(draw)) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    painter->save();
    // The opacity set here still holds inside drawInUnits, whose own save copies the current
    // state. Modes other than Disabled look like the normal picture.
    if (mode == QIcon::Disabled) painter->setOpacity(0.4);
    drawInUnits(*painter, rect, draw_);
    painter->restore();
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    // Before Qt 6.8 the engine is asked in device pixels, since then in
    // device-independent ones.
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    QPixmap pm(size);
#else
    // 16 x 16 at scale 2 gives a pixmap of 32 x 32 device pixels.
    QPixmap pm(size * scale);
#endif
    // A new QPixmap has undefined contents, so it is cleared before anything is painted.
    pm.fill(Qt::transparent);
    {
      // The inner block ends the painter before the pixmap is changed and returned.
      QPainter painter(&pm);
      paint(&painter, QRect(QPoint(0, 0), pm.size()), mode, state);
    }
    // Set only after painting: with the ratio already in place the painter would scale by it too,
    // and the picture would outgrow the pixmap.
    pm.setDevicePixelRatio(scale);
    return pm;
  }
  QIconEngine* clone() const override { return new PictureEngine(draw_); }

 private:
  Drawing draw_;
};

}  // namespace

void drawInUnits(QPainter& painter, const QRectF& rect, const Drawing& draw, bool keepSquare) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  if (keepSquare) {
    const qreal side = std::min(rect.width(), rect.height());
    // Centres the square: a rectangle of 20 x 16 has side 16 and is shifted right by 2.
    painter.translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
    // Line widths scale along with the shapes: at side 32 the factor is 2, and a 0.8 pen becomes
    // 1.6 pixels wide.
    painter.scale(side / 16.0, side / 16.0);
  } else {
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / 16.0, rect.height() / 16.0);
  }
  draw(painter);
  painter.restore();
}

// The icon takes ownership of the engine.
QIcon scalableIcon(Drawing draw) { return QIcon(new PictureEngine(std::move(draw))); }

void fillPolygon(QPainter& p, std::initializer_list<QPointF> points, const QColor& fill, const QColor& line,
                 qreal width) {
  // A line colour with alpha 0, such as Qt::transparent, means no outline at all.
  p.setPen(line.alpha() ? QPen(line, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin) : QPen(Qt::NoPen));
  p.setBrush(fill);
  p.drawPolygon(QPolygonF(QList<QPointF>(points)));
}

void stroke(QPainter& p, std::initializer_list<QPointF> points, const QColor& color, qreal width) {
  p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF(QList<QPointF>(points)));
}

// The pen is centred on the edge, so an outlined disc reaches 0.35 units beyond its radius.
void disc(QPainter& p, QPointF centre, qreal radius, const QColor& fill, const QColor& line) {
  p.setPen(line.alpha() ? QPen(line, 0.7) : QPen(Qt::NoPen));
  p.setBrush(fill);
  p.drawEllipse(centre, radius, radius);
}

void box(QPainter& p, const QRectF& r, const QColor& fill, const QColor& line, qreal radius) {
  p.setPen(line.alpha() ? QPen(line, 0.8) : QPen(Qt::NoPen));
  p.setBrush(fill);
  p.drawRoundedRect(r, radius, radius);
}

// The wings start as a line from the tip back towards `from`, cut to 2.2 pen widths and turned 40
// degrees to either side. The head therefore grows with the pen, not with the length of the arrow.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& color, qreal width) {
  stroke(p, {from, to}, color, width);
  QLineF wing(to, from);
  wing.setLength(width * 2.2);
  QLineF left = wing, right = wing;
  left.setAngle(wing.angle() + 40);
  right.setAngle(wing.angle() - 40);
  stroke(p, {left.p2(), to, right.p2()}, color, width);
}

void glyph(QPainter& p, const QRectF& r, const QString& text, const QColor& color, qreal pointSize) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  font.setPointSizeF(pointSize);
  p.setFont(font);
  p.setPen(color);
  p.drawText(r, Qt::AlignCenter, text);
}

void bell(QPainter& p, const QRectF& r) {
  const qreal cx = r.center().x(), w = r.width(), h = r.height(), top = r.top();
  QPainterPath path;
  // The outline climbs from the lower left to the crown and comes down as its mirror image about
  // cx; a changed number on one side needs the same change on the other.
  path.moveTo(cx - w * 0.42, top + h * 0.78);
  path.cubicTo(cx - w * 0.30, top + h * 0.62, cx - w * 0.36, top + h * 0.12, cx, top + h * 0.12);
  path.cubicTo(cx + w * 0.36, top + h * 0.12, cx + w * 0.30, top + h * 0.62, cx + w * 0.42, top + h * 0.78);
  path.closeSubpath();
  p.setPen(QPen(QColor(0x8a, 0x5a, 0x00), 0.8));
  p.setBrush(QColor(0xf2, 0xb8, 0x1c));
  p.drawPath(path);
  // The clapper just meets the rim: at 13 x 14 the rim lies at 10.92 and the clapper reaches from
  // 10.89 to 13.75.
  disc(p, QPointF(cx, top + h * 0.88), w * 0.11, QColor(0x8a, 0x5a, 0x00));
  disc(p, QPointF(cx, top + h * 0.08), w * 0.07, QColor(0x8a, 0x5a, 0x00));
}

void noteSheet(QPainter& p, const QRectF& r) {
  const qreal fold = r.width() * 0.32;
  // The outline cuts off the top right corner; the darker triangle drawn next is the turned-down
  // fold.
  fillPolygon(p,
              {r.topLeft(), QPointF(r.right() - fold, r.top()), QPointF(r.right(), r.top() + fold),
               r.bottomRight(), r.bottomLeft()},
              QColor(0xff, 0xf1, 0x8c), QColor(0x9a, 0x80, 0x20), 0.7);
  fillPolygon(p,
              {QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
               QPointF(r.right(), r.top() + fold)},
              QColor(0xe0, 0xcc, 0x5a), QColor(0x9a, 0x80, 0x20), 0.5);
  for (int i = 1; i <= 3; ++i) {
    // The three lines lie at 0.45, 0.65 and 0.85 of the height.
    const qreal y = r.top() + r.height() * (0.25 + 0.2 * i);
    stroke(p, {QPointF(r.left() + r.width() * 0.18, y), QPointF(r.right() - r.width() * 0.18, y)},
           QColor(0x9a, 0x80, 0x20), 0.6);
  }
}

void repeatArrows(QPainter& p, const QRectF& r, const QColor& color) {
  const qreal pen = r.width() * 0.14;
  const QRectF ring = r.adjusted(pen, pen, -pen, -pen);
  p.setPen(QPen(color, pen, Qt::SolidLine, Qt::FlatCap));
  p.setBrush(Qt::NoBrush);
  // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock. The arcs cover
  // 30 to 160 and 210 to 340 degrees, leaving two gaps of 50.
  p.drawArc(ring, 30 * 16, 130 * 16);
  p.drawArc(ring, 210 * 16, 130 * 16);
  const qreal s = pen * 1.6;
  // 0.87 and 0.5 are the cosine and sine of 30 degrees: the heads sit at 150 and 330 degrees, near
  // the end of each arc, the left one pointing down and the right one up.
  const QPointF a(ring.center().x() - ring.width() / 2 * 0.87, ring.center().y() - ring.height() / 2 * 0.5);
  const QPointF b(ring.center().x() + ring.width() / 2 * 0.87, ring.center().y() + ring.height() / 2 * 0.5);
  fillPolygon(p, {a + QPointF(-s, -s * 0.2), a + QPointF(s, -s * 0.2), a + QPointF(0, s)}, color,
              Qt::transparent);
  fillPolygon(p, {b + QPointF(-s, s * 0.2), b + QPointF(s, s * 0.2), b + QPointF(0, -s)}, color,
              Qt::transparent);
}

void calendarSheet(QPainter& p, const QRectF& r) {
  box(p, r, Qt::white, QColor(0x44, 0x44, 0x44), 1.0);
  box(p, QRectF(r.left(), r.top(), r.width(), r.height() * 0.28), QColor(0xc6, 0x28, 0x28), Qt::transparent,
      1.0);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x55, 0x55, 0x55));
  // The last column spans 0.72 to 0.84 of the width and the last row 0.76 to 0.86 of the height,
  // so the grid stays inside the sheet and below the header.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col)
      p.drawRect(QRectF(r.left() + r.width() * (0.12 + 0.2 * col), r.top() + r.height() * (0.40 + 0.18 * row),
                        r.width() * 0.12, r.height() * 0.1));
}

}  // namespace orbilo::platform::kit
