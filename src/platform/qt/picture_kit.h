#pragma once
// Drawing kit shared by the row bitmaps and the button pictures. Every
// picture is drawn on a 16 x 16 unit grid that UnitCanvas scales into the
// target rectangle, so the same code gives a crisp result at any size and
// pixel density. Internal to the icon files.

#include <QColor>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <functional>

namespace orbilo::platform::kit {

using Drawing = std::function<void(QPainter&)>;

// Scales `painter` so that (0,0)-(16,16) fills the largest centred square of
// `rect` (or, with `stretchX`, fills `rect` exactly), runs `draw`, and restores.
void drawInUnits(QPainter& painter, const QRectF& rect, const Drawing& draw, bool keepSquare = true);

// A QIcon whose every pixmap is painted fresh by `draw` at the asked size.
[[nodiscard]] QIcon scalableIcon(Drawing draw);

// Primitives in unit coordinates.
void fillPolygon(QPainter& p, std::initializer_list<QPointF> points, const QColor& fill, const QColor& line,
                 qreal width = 0.8);
void stroke(QPainter& p, std::initializer_list<QPointF> points, const QColor& color, qreal width);
void disc(QPainter& p, QPointF centre, qreal radius, const QColor& fill,
          const QColor& line = Qt::transparent);
void box(QPainter& p, const QRectF& r, const QColor& fill, const QColor& line, qreal radius = 0);
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& color, qreal width);
void glyph(QPainter& p, const QRectF& r, const QString& text, const QColor& color, qreal pointSize);

// Shared motifs.
void bell(QPainter& p, const QRectF& r);
void noteSheet(QPainter& p, const QRectF& r);
void repeatArrows(QPainter& p, const QRectF& r, const QColor& color);
void calendarSheet(QPainter& p, const QRectF& r);

}  // namespace orbilo::platform::kit
