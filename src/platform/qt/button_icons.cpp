/*
 * Draws the button pictures and the application icon as vector shapes, with coordinates that stay
 * between 0 and 16. Each drawing is a function or lambda taking a painter; drawingOf picks one for
 * a button, and buttonIcon wraps it as a scalable icon. The application icon has one drawing,
 * dreieck, used for the QIcon, for painting into a rectangle and for the PNG files that
 * installApplicationIcon writes. Within a drawing the order of calls matters, since later shapes
 * cover earlier ones.
 */
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainterPath>

#include "platform/qt/icons.h"
#include "platform/qt/picture_kit.h"

// Picture-button icons and the application icon "DREIECK", drawn in units
// (picture_kit) so they are sharp at every size and pixel density.
namespace orbilo::platform {
namespace {

const QColor kGreen(0x2e, 0x8b, 0x3e);
const QColor kRed(0xc6, 0x28, 0x28);
const QColor kBlue(0x1e, 0x5f, 0xb4);
const QColor kDark(0x33, 0x33, 0x33);

// The y axis points down, so the middle point, with the largest y, is the lowest point of the
// tick.
void check(QPainter& p) {
  kit::stroke(p, {QPointF(2.5, 8.5), QPointF(6.5, 12.5), QPointF(13.5, 3.5)}, kGreen, 2.4);
}

void cross(QPainter& p) {
  kit::stroke(p, {QPointF(3.5, 3.5), QPointF(12.5, 12.5)}, kRed, 2.4);
  kit::stroke(p, {QPointF(12.5, 3.5), QPointF(3.5, 12.5)}, kRed, 2.4);
}

void back(QPainter& p) {  // a hooked arrow turning back to the left
  QPainterPath path;
  path.moveTo(13, 13);
  path.cubicTo(13, 6, 10, 5, 4.5, 5.5);
  p.setPen(QPen(kBlue, 2.0, Qt::SolidLine, Qt::RoundCap));
  // drawPath also fills with the current brush, which would turn the open curve into a solid area.
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  // The curve ends at x 4.5, inside the head that runs from its tip at 1.5 to its base at 6, so no
  // gap shows.
  kit::fillPolygon(p, {QPointF(1.5, 5.5), QPointF(6, 1.8), QPointF(6, 9.2)}, kBlue, Qt::transparent);
}

void help(QPainter& p) {
  kit::disc(p, QPointF(8, 8), 7, kBlue);
  kit::glyph(p, QRectF(0, 0, 16, 16), QStringLiteral("?"), Qt::white, 9);
}

void save(QPainter& p) {  // a diskette
  kit::fillPolygon(
      p, {QPointF(1.5, 1.5), QPointF(12.5, 1.5), QPointF(14.5, 3.5), QPointF(14.5, 14.5), QPointF(1.5, 14.5)},
      kBlue, QColor(0x10, 0x30, 0x60));
  kit::box(p, QRectF(4, 1.5, 7, 4.5), QColor(0xdd, 0xdd, 0xdd), Qt::transparent);
  kit::box(p, QRectF(8.5, 2.2, 1.6, 3), kDark, Qt::transparent);
  kit::box(p, QRectF(3.5, 8.5, 9, 6), Qt::white, Qt::transparent);
}

void trash(QPainter& p) {
  kit::fillPolygon(p, {QPointF(3.5, 4.5), QPointF(12.5, 4.5), QPointF(11.5, 15), QPointF(4.5, 15)},
                   QColor(0xe8, 0xe8, 0xe8), kDark);
  kit::stroke(p, {QPointF(2, 3.5), QPointF(14, 3.5)}, kDark, 1.4);
  kit::stroke(p, {QPointF(6.5, 3.5), QPointF(6.5, 1.5), QPointF(9.5, 1.5), QPointF(9.5, 3.5)}, kDark, 1.1);
  for (qreal x : {6.3, 8.0, 9.7}) kit::stroke(p, {QPointF(x, 6.5), QPointF(x, 13)}, kRed, 1.0);
}

// The points are captured by value, because the drawing runs after this function has returned.
kit::Drawing straightArrow(QPointF from, QPointF to) {
  return [from, to](QPainter& p) { kit::arrow(p, from, to, kBlue, 2.2); };
}

kit::Drawing doubleArrow(bool toLeft) {
  return [toLeft](QPainter& p) {
    // d mirrors the triangles about their centres at x 5 and 10. To the left, the first has its
    // base at 8 and its tip at 2; to the right, its base is at 2 and its tip at 8.
    const qreal d = toLeft ? -1 : 1;
    for (qreal x : {5.0, 10.0})
      kit::fillPolygon(p, {QPointF(x - 3 * d, 3), QPointF(x + 3 * d, 8), QPointF(x - 3 * d, 13)}, kBlue,
                       Qt::transparent);
  };
}

void newPage(QPainter& p) {
  kit::fillPolygon(
      p, {QPointF(2.5, 1.5), QPointF(9.5, 1.5), QPointF(13, 5), QPointF(13, 14.5), QPointF(2.5, 14.5)},
      Qt::white, kDark);
  kit::stroke(p, {QPointF(8, 7), QPointF(8, 13)}, kGreen, 2);
  kit::stroke(p, {QPointF(5, 10), QPointF(11, 10)}, kGreen, 2);
}

void printer(QPainter& p) {
  kit::box(p, QRectF(4, 1.5, 8, 5), Qt::white, kDark);
  // The body comes after the upper sheet and before the lower one, so it hides the foot of the
  // first while the second lies over it.
  kit::box(p, QRectF(1.5, 6, 13, 6), QColor(0x90, 0x90, 0x90), kDark, 1.2);
  kit::box(p, QRectF(4, 10, 8, 5), Qt::white, kDark);
  kit::disc(p, QPointF(12.5, 8), 0.8, kGreen);
}

void search(QPainter& p) {
  kit::disc(p, QPointF(6.5, 6.5), 4.6, QColor(0xd8, 0xea, 0xfb), kDark);
  kit::stroke(p, {QPointF(10, 10), QPointF(14.5, 14.5)}, kDark, 2.4);
}

void pencil(QPainter& p) {
  kit::fillPolygon(p,
                   {QPointF(3, 13), QPointF(4, 10), QPointF(11.5, 2.5), QPointF(13.5, 4.5), QPointF(6, 12)},
                   QColor(0xf2, 0xb8, 0x1c), kDark);
  // Shares three corners with the lower end of the body and is painted over it as the dark point.
  kit::fillPolygon(p, {QPointF(3, 13), QPointF(4, 10), QPointF(6, 12)}, kDark, Qt::transparent);
}

void exportOut(QPainter& p) {
  kit::box(p, QRectF(1.5, 5.5, 9, 9), Qt::white, kDark);
  // Starts inside the sheet and ends beyond its upper right corner at (10.5, 5.5).
  kit::arrow(p, QPointF(6, 10), QPointF(14, 2), kGreen, 2);
}

void today(QPainter& p) {
  kit::calendarSheet(p, QRectF(1.5, 1.5, 13, 13));
  kit::disc(p, QPointF(10.5, 10.5), 3, kRed, Qt::white);
}

kit::Drawing drawingOf(ButtonPicture picture) {
  switch (picture) {
    case ButtonPicture::Ok:
    case ButtonPicture::Yes: return check;
    case ButtonPicture::No: return cross;
    case ButtonPicture::Back: return back;
    case ButtonPicture::Help: return help;
    case ButtonPicture::Save: return save;
    case ButtonPicture::Delete: return trash;
    case ButtonPicture::Left: return straightArrow(QPointF(14, 8), QPointF(2, 8));
    case ButtonPicture::Right: return straightArrow(QPointF(2, 8), QPointF(14, 8));
    case ButtonPicture::Up: return straightArrow(QPointF(8, 14), QPointF(8, 2));
    case ButtonPicture::Down: return straightArrow(QPointF(8, 2), QPointF(8, 14));
    case ButtonPicture::FastLeft: return doubleArrow(true);
    case ButtonPicture::FastRight: return doubleArrow(false);
    case ButtonPicture::New: return newPage;
    case ButtonPicture::Print: return printer;
    case ButtonPicture::Search: return search;
    case ButtonPicture::Calendar: return [](QPainter& p) { kit::calendarSheet(p, QRectF(1.5, 1.5, 13, 13)); };
    case ButtonPicture::Edit: return pencil;
    case ButtonPicture::Export: return exportOut;
    case ButtonPicture::Alarm: return [](QPainter& p) { kit::bell(p, QRectF(1.5, 1, 13, 14)); };
    case ButtonPicture::Today: return today;
  }
  // Reached only by a value that has no case above. The switch has no default, so compilers can
  // warn when a new picture lacks its case.
  return help;
}

// "DREIECK": a triangle standing on a calendar's edge, the planner's sign.
void dreieck(QPainter& p) {
  kit::box(p, QRectF(0.5, 0.5, 15, 15), QColor(0xf4, 0xf1, 0xe8), QColor(0x5a, 0x4a, 0x3a), 2.5);
  kit::box(p, QRectF(0.5, 0.5, 15, 3.5), kRed, Qt::transparent, 1.5);
  kit::fillPolygon(p, {QPointF(8, 4.8), QPointF(14, 14.2), QPointF(2, 14.2)}, QColor(0x1e, 0x5f, 0xb4),
                   QColor(0x0e, 0x2f, 0x5a), 0.9);
  kit::fillPolygon(p, {QPointF(8, 8.2), QPointF(11.2, 13.2), QPointF(4.8, 13.2)}, QColor(0xf2, 0xb8, 0x1c),
                   Qt::transparent);
}

}  // namespace

QIcon buttonIcon(ButtonPicture picture) { return kit::scalableIcon(drawingOf(picture)); }

QIcon applicationIcon() { return kit::scalableIcon(dreieck); }

QImage applicationIconImage(int pixels) {
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, and whatever the drawing leaves uncovered must be
  // see-through.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  paintApplicationIcon(painter, QRectF(0, 0, pixels, pixels));
  return image;
}

void paintApplicationIcon(QPainter& painter, const QRectF& rect) { kit::drawInUnits(painter, rect, dreieck); }

bool installApplicationIcon(const QString& dataHome, QStringList* created) {
  bool ok = true;
  for (int pixels : {16, 22, 24, 32, 48, 64, 128, 256}) {
    // Both %2 marks take the size, giving for example 16x16/apps.
    const QString dir = QStringLiteral("%1/icons/hicolor/%2x%2/apps").arg(dataHome).arg(pixels);
    const QString path = dir + QStringLiteral("/orbilo.png");
    // An existing file is kept and does not make the result false; created gets only the files
    // written by this call.
    if (QFileInfo::exists(path)) continue;
    const bool written = QDir().mkpath(dir) && applicationIconImage(pixels).save(path, "PNG");
    if (written && created) created->append(path);
    // One failed size makes the result false, yet the remaining sizes are still tried.
    ok = written && ok;
  }
  return ok;
}

}  // namespace orbilo::platform
