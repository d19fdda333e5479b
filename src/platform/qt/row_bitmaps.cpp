#include <QPainter>
#include <algorithm>
#include <array>

#include "platform/qt/icons.h"
#include "platform/qt/picture_kit.h"

// The day planner's row pictures. A row bitmap is 20 x 16 logical pixels:
// the 16 x 16 motif, then room for a corner mark (the note of the *N
// pictures), all drawn in units by picture_kit.
namespace orbilo::platform {
namespace {

using kit::Drawing;

// Priority colours from normal to very important.
const std::array<QColor, 4> kPriorityColours = {QColor(0x3c, 0x8d, 0x3c), QColor(0x1e, 0x6f, 0xc8),
                                                QColor(0xe0, 0x8a, 0x00), QColor(0xd0, 0x21, 0x21)};

// A round badge in the priority's colour holding 0 to 3 bars (0: a dot).
void priorityBadge(QPainter& p, int priority) {
  // `priority` indexes the four colours, so it must be 0 to 3, as in the table below.
  kit::disc(p, QPointF(8, 8), 6.6, kPriorityColours[priority], QColor(0, 0, 0, 90));
  if (priority == 0) {
    kit::disc(p, QPointF(8, 8), 2.0, Qt::white);
    return;
  }
  // Centres the bars on x = 8: three stand at 5.4, 8 and 10.6, two at 6.7 and 9.3.
  const qreal gap = 2.6, start = 8 - gap * (priority - 1) / 2.0;
  for (int i = 0; i < priority; ++i) {
    const qreal x = start + gap * i;
    kit::stroke(p, {QPointF(x, 4.6), QPointF(x, 9.4)}, Qt::white, 1.5);
    kit::disc(p, QPointF(x, 11.6), 0.85, Qt::white);
  }
}

void withNote(QPainter& p, int priority) {
  p.save();
  // Shrinks the badge and moves it left to make room: its centre goes from 8 to 8 * 0.85 - 1.5 =
  // 5.3.
  p.translate(-1.5, 0);
  p.scale(0.85, 0.85);
  priorityBadge(p, priority);
  p.restore();
  // Drawn after the restore, so in full units, and last, so that it covers the badge's edge.
  kit::noteSheet(p, QRectF(10.0, 7.0, 6.0, 8.0));
}

void topic(QPainter& p) {  // a pennant: the day's heading
  kit::stroke(p, {QPointF(3, 1.5), QPointF(3, 15)}, QColor(0x55, 0x44, 0x33), 1.4);
  kit::fillPolygon(p, {QPointF(3.6, 2), QPointF(14.5, 5), QPointF(3.6, 8.5)}, QColor(0x2a, 0x5d, 0xb0),
                   QColor(0x17, 0x36, 0x6a));
  // The letter's box ends at x = 10.6, which keeps it in the wide part of the pennant.
  kit::glyph(p, QRectF(3.6, 2, 7, 6.5), QStringLiteral("T"), Qt::white, 4.0);
}

void birthday(QPainter& p) {  // a cake with a candle
  kit::box(p, QRectF(2, 8, 12, 6.5), QColor(0xf4, 0xa7, 0xc0), QColor(0x8c, 0x3b, 0x58), 1.2);
  kit::stroke(
      p, {QPointF(2.5, 10.5), QPointF(5, 11.6), QPointF(8, 10.5), QPointF(11, 11.6), QPointF(13.5, 10.5)},
      Qt::white, 0.9);
  kit::box(p, QRectF(7.2, 3.5, 1.6, 4.5), QColor(0x4b, 0x8f, 0xe0), Qt::transparent);
  kit::fillPolygon(p, {QPointF(8, 0.6), QPointF(9.1, 2.6), QPointF(8, 3.5), QPointF(6.9, 2.6)},
                   QColor(0xff, 0x9c, 0x00), Qt::transparent);
}

void fixed(QPainter& p) { kit::repeatArrows(p, QRectF(1, 1, 14, 14), QColor(0x6a, 0x3d, 0xa8)); }

void fixedAndNormal(QPainter& p) {
  kit::repeatArrows(p, QRectF(0.5, 0.5, 11, 11), QColor(0x6a, 0x3d, 0xa8));
  // A small copy of the normal priority badge; its white rim sets it off from the arrows it
  // overlaps.
  kit::disc(p, QPointF(12, 12), 3.6, kPriorityColours[0], Qt::white);
  kit::disc(p, QPointF(12, 12), 1.2, Qt::white);
}

void fixedForAll(QPainter& p) {
  kit::repeatArrows(p, QRectF(0.5, 0.5, 11, 11), QColor(0x6a, 0x3d, 0xa8));
  const QColor person(0x2f, 0x4f, 0x4f);
  // The bodies are 3.8 wide and 3.6 apart, so the two figures touch.
  for (qreal x : {10.0, 13.6}) {
    kit::disc(p, QPointF(x, 10.2), 1.4, person);
    kit::fillPolygon(
        p, {QPointF(x - 1.9, 15.5), QPointF(x - 1.5, 12.4), QPointF(x + 1.5, 12.4), QPointF(x + 1.9, 15.5)},
        person, Qt::transparent);
  }
}

struct RowPicture {
  const char* name;
  Drawing draw;
};

// The array size must match the number of entries: a shorter list would still compile and leave
// entries with a null name and an empty function. The table is built anew at each call.
std::array<RowPicture, 15> rowPictures() {
  return {{
      {"BFEST", fixed},
      {"BNORMAL", [](QPainter& p) { priorityBadge(p, 0); }},
      {"BGEBURSTAG", birthday},
      {"BALARM", [](QPainter& p) { kit::bell(p, QRectF(1.5, 1, 13, 14)); }},
      {"BFESTNORMAL", fixedAndNormal},
      {"BNOTIZ", [](QPainter& p) { kit::noteSheet(p, QRectF(2.5, 1, 11, 14)); }},
      {"BHTHEMA", topic},
      {"BHGRUPPEF", fixedForAll},
      {"BPRIO1", [](QPainter& p) { priorityBadge(p, 1); }},
      {"BPRIO2", [](QPainter& p) { priorityBadge(p, 2); }},
      {"BPRIO3", [](QPainter& p) { priorityBadge(p, 3); }},
      {"BPRIO0N", [](QPainter& p) { withNote(p, 0); }},
      {"BPRIO1N", [](QPainter& p) { withNote(p, 1); }},
      {"BPRIO2N", [](QPainter& p) { withNote(p, 2); }},
      {"BPRIO3N", [](QPainter& p) { withNote(p, 3); }},
  }};
}

}  // namespace

QSize rowBitmapSize() { return QSize(20, 16); }

QStringList rowBitmapNames() {
  QStringList names;
  for (const RowPicture& r : rowPictures()) names.append(QString::fromLatin1(r.name));
  return names;
}

// Returns false without painting when the name is unknown; names compare with regard to case.
bool paintRowBitmap(QPainter& painter, const QRectF& rect, const QString& name) {
  for (const RowPicture& r : rowPictures()) {
    if (name != QLatin1String(r.name)) continue;
    // The motif takes the left square; the rest of the width stays free.
    const qreal side = std::min(rect.height(), rect.width());
    // In a 20 x 16 rectangle the picture covers x from 1 to 17.
    kit::drawInUnits(painter, QRectF(rect.left() + 1, rect.top(), side, side), r.draw);
    return true;
  }
  return false;
}

void paintAlarmMark(QPainter& painter, const QRectF& rect) {
  // A small bell on a white disc in the upper right corner, over the motif
  // and the free strip beside it, so the motif stays recognisable.
  const qreal side = std::min(rect.height(), rect.width());
  kit::drawInUnits(painter, QRectF(rect.left() + 1, rect.top(), side, side), [](QPainter& p) {
    kit::disc(p, QPointF(14.2, 4.2), 4.4, Qt::white, QColor(0, 0, 0, 60));
    kit::bell(p, QRectF(10.8, 0.6, 6.8, 7.4));
  });
}

QPixmap withAlarmMark(const QPixmap& picture) {
  QPixmap marked = picture;
  if (marked.isNull()) return marked;
  QPainter painter(&marked);
  const qreal ratio = marked.devicePixelRatio();
  paintAlarmMark(painter, QRectF(0, 0, marked.width() / ratio, marked.height() / ratio));
  return marked;
}

QPixmap rowBitmap(const QString& name, qreal devicePixelRatio) {
  // An unknown name gives a null pixmap, not a blank one.
  if (!rowBitmapNames().contains(name)) return {};
  const QSize logical = rowBitmapSize();
  QPixmap pm(logical * devicePixelRatio);
  pm.fill(Qt::transparent);
  {
    QPainter painter(&pm);
    // The pixmap's ratio is still 1 here, so the painter is scaled by hand and the painting below
    // stays in logical pixels. At ratio 1.5 the pixmap is 30 x 24. Setting the ratio before
    // painting would scale twice.
    painter.scale(devicePixelRatio, devicePixelRatio);
    (void)paintRowBitmap(painter, QRectF(QPointF(0, 0), logical), name);  // the name was checked above
  }
  pm.setDevicePixelRatio(devicePixelRatio);
  return pm;
}

}  // namespace orbilo::platform
