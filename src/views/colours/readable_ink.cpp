/*
 * Weighs each colour by its linearised red, green and blue and swaps a preferred text colour for
 * black or white when it stands out too little from its background.
 */
#include "views/colours/readable_ink.h"

#include <cmath>

namespace orbilo::views {

namespace {

double channel(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double luminance(const QColor& c) {
  const QColor rgb = c.toRgb();
  return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  // The lighter colour goes on top, so the ratio is at least 1 and the order of the arguments does
  // not matter.
  return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

QColor inkOn(const QColor& background) {
  const QColor black(Qt::black);
  const QColor white(Qt::white);
  return contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
}

QColor readableInk(const QColor& preferred, const QColor& background) {
  return contrastRatio(preferred, background) >= kReadableContrast ? preferred : inkOn(background);
}

}  // namespace orbilo::views
