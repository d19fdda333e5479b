/*
 * Draws the layouts' calls with a QPainter, and gives the same text measures to a second surface
 * that draws nothing. Both surfaces build their fonts through printFont and measure through
 * measureOn, so their sizes agree when device and resolution do. The font last set is kept beside
 * the painter's own for measuring, which is why setFont has to come before any text is measured or
 * drawn.
 */
#include "printing/painter/painter_surface.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace orbilo::printing {
namespace {

QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

template <std::size_t N>
QFont firstFamily(const char* const (&families)[N], QFont::StyleHint hint) {
  const QStringList known = QFontDatabase::families();
  for (const char* f : families)
    if (known.contains(QString::fromLatin1(f))) return QFont(QString::fromLatin1(f));
  // With none of the families installed, the style hint leaves Qt to pick a face of the same kind.
  QFont font;
  font.setStyleHint(hint);
  return font;
}

// The font whose cell height (the metrics' height) is `cellHeight` and
// whose average character is `charWidth` wide, on the painter's device.
QFont sizedFont(QFont font, QPaintDevice* device, int cellHeight, int charWidth) {
  font.setPixelSize(std::max(1, cellHeight));
  const int natural = QFontMetrics(font, device).height();
  // Scales the size by wanted over measured height: for a cell of 100 that measures 115, 100 * 100
  // / 115 gives 86 pixels. The lower bound of 1 matters because Qt takes no pixel size of 0.
  if (natural > 0) font.setPixelSize(std::max(1, cellHeight * cellHeight / natural));
  // Measured after the height is corrected, since the new size changes the widths too. Stretch is
  // a percentage: 40 wanted over 50 measured gives 80, held to the range Qt accepts.
  const int average = QFontMetrics(font, device).averageCharWidth();
  if (average > 0 && charWidth > 0) font.setStretch(std::clamp(100 * charWidth / average, 1, 4000));
  return font;
}

// Without Qt::TextDontClip, drawText clips to its rectangle, which is what keeps a text inside its
// box.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;

TextSize measureOn(const QFont& font, QPaintDevice* device, std::string_view utf8) {
  const QFontMetrics m(font, device);
  return {m.horizontalAdvance(fromUtf8(utf8)), m.height()};
}

// The font a layout asks for, sized on `device` at `dpi`.
QFont printFont(PrintFont font, int cellHeight, int charWidth, QPaintDevice* device, int dpi) {
  if (font == PrintFont::ListText) {
    QFont list = firstFamily(kFixedFamilies, QFont::TypeWriter);
    // A point is 1/72 inch, so at 600 dpi the 10 points become 83 pixels.
    list.setPixelSize(std::max(1, 10 * dpi / 72));
    return list;
  }
  return sizedFont(firstFamily(kSerifFamilies, QFont::Serif), device, cellHeight, charWidth);
}

}  // namespace

// The painter is held by reference: it has to outlive the surface and be active on its device
// whenever a font is set or measured.
PainterSurface::PainterSurface(QPainter& painter, int dpi, std::function<bool()> newPage)
    : painter_(painter), dpi_(dpi), newPage_(std::move(newPage)) {}

void PainterSurface::setFont(PrintFont font, int cellHeight, int charWidth) {
  font_ = printFont(font, cellHeight, charWidth, painter_.device(), dpi_);
  painter_.setFont(font_);
}

TextSize PainterSurface::measure(std::string_view utf8) { return measureOn(font_, painter_.device(), utf8); }

int PainterSurface::lineHeight() { return QFontMetrics(font_, painter_.device()).lineSpacing(); }

int PainterSurface::averageCharWidth() { return QFontMetrics(font_, painter_.device()).averageCharWidth(); }

void PainterSurface::text(int x, int y, std::string_view utf8) {
  const QFontMetrics m(font_, painter_.device());
  const QRect page = painter_.viewport();
  painter_.setPen(Qt::black);
  // The rectangle reaches from x to the page's right edge, and stays at least 1 wide when x lies
  // beyond it.
  painter_.drawText(QRect(x, y, std::max(1, page.width() - x), m.height()), kTextFlags, fromUtf8(utf8));
}

void PainterSurface::textInBox(int x, int y, int width, int height, std::string_view utf8) {
  painter_.setPen(Qt::black);
  painter_.drawText(QRect(x, y, width, height), kTextFlags, fromUtf8(utf8));
}

void PainterSurface::textInBoxRight(int x, int y, int width, int height, std::string_view utf8) {
  painter_.setPen(Qt::black);
  painter_.drawText(QRect(x, y, width, height), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                    fromUtf8(utf8));
}

void PainterSurface::fillCell(int x, int y, int width, int height, CellFill fill) {
  const QRectF cell(x, y, width, height);
  // Saved and restored around the cell, so that its clip, brush and pens do not carry over to the
  // next text.
  painter_.save();
  painter_.setBrush(Qt::white);
  painter_.setPen(QPen(Qt::black, millimetres(0.15)));
  painter_.drawRect(cell);
  // Clipped only after the border is drawn, so the outer half of the border's pen is not cut off;
  // the hatch lines that overshoot the cell are.
  painter_.setClipRect(cell);
  painter_.setPen(QPen(Qt::black, millimetres(0.2)));
  const double step = millimetres(1.0);
  const bool vertical = fill == CellFill::Vertical;
  const bool forward = fill == CellFill::ForwardDiagonal || fill == CellFill::DiagonalCross;
  const bool backward = fill == CellFill::DiagonalCross;
  // The first line stands half a step in, clear of the left border.
  if (vertical)
    for (double lx = x + step / 2; lx < x + width; lx += step)
      painter_.drawLine(QPointF(lx, y), QPointF(lx, y + height));
  // Diagonals at 45 degrees, spaced so that their distance is one step.
  const double spacing = step * std::sqrt(2.0);
  // Each line runs as far sideways as the cell is high, so the offsets start at minus the height
  // to reach the left corners: a cell 50 wide and 30 high takes offsets from -30 to below 50. A
  // cross draws both directions at each offset.
  for (double o = -height; o < width && (forward || backward); o += spacing) {
    if (forward) painter_.drawLine(QPointF(x + o, y + height), QPointF(x + o + height, y));
    if (backward) painter_.drawLine(QPointF(x + o, y), QPointF(x + o + height, y + height));
  }
  painter_.restore();
}

void PainterSurface::dottedLine(int x1, int y, int x2) {
  painter_.save();
  painter_.setPen(QPen(Qt::black, millimetres(0.25), Qt::DotLine));
  painter_.drawLine(QPointF(x1, y), QPointF(x2, y));
  painter_.restore();
}

void MeasuringSurface::setFont(PrintFont font, int cellHeight, int charWidth) {
  // Sized on the device itself, as no painter is needed to measure.
  font_ = printFont(font, cellHeight, charWidth, &device_, dpi_);
}

TextSize MeasuringSurface::measure(std::string_view utf8) { return measureOn(font_, &device_, utf8); }

int MeasuringSurface::lineHeight() { return QFontMetrics(font_, &device_).lineSpacing(); }

int MeasuringSurface::averageCharWidth() { return QFontMetrics(font_, &device_).averageCharWidth(); }

}  // namespace orbilo::printing
