#pragma once
// The print layouts' surface over a QPainter: a printer, a PDF or a preview.
//
// What the old printer did and Qt does otherwise, made to match here:
//   - a font's cell height is what the layouts ask for: the pixel size is
//     chosen so that the metrics' height equals it, and the average
//     character width is met by stretching;
//   - texts are placed by their top-left corner, not their baseline;
//   - hatches are drawn as lines about 1 mm apart and pens have a width in
//     millimetres, so cells read on paper at any resolution.
// Fonts are asked for by names Debian has (fonts-urw-base35): a Times-metric
// serif for the fold sheet, a fixed-pitch face of 10 points for the list.

#include <QFont>
#include <functional>

#include "printing/layout/print_surface.h"

class QPainter;
class QPaintDevice;

namespace orbilo::printing {

class PainterSurface final : public PrintSurface {
 public:
  // `dpi`: the device's resolution; `newPage` ends the page and starts the
  // next (false: stop).
  PainterSurface(QPainter& painter, int dpi, std::function<bool()> newPage);

  void setFont(PrintFont font, int cellHeight, int charWidth) override;
  [[nodiscard]] TextSize measure(std::string_view utf8) override;
  [[nodiscard]] int lineHeight() override;
  [[nodiscard]] int averageCharWidth() override;
  void text(int x, int y, std::string_view utf8) override;
  void textInBox(int x, int y, int width, int height, std::string_view utf8) override;
  void textInBoxRight(int x, int y, int width, int height, std::string_view utf8) override;
  void fillCell(int x, int y, int width, int height, CellFill fill) override;
  void dottedLine(int x1, int y, int x2) override;
  [[nodiscard]] bool newPage() override { return newPage_(); }

 private:
  [[nodiscard]] double millimetres(double mm) const { return mm * dpi_ / 25.4; }

  QPainter& painter_;
  int dpi_;
  std::function<bool()> newPage_;
  QFont font_;
};

// The layouts' measures as a PainterSurface on `device` finds them, with
// nothing drawn: pages counted in advance come out as the drawn ones. Every
// newPage() succeeds.
class MeasuringSurface final : public PrintSurface {
 public:
  MeasuringSurface(QPaintDevice& device, int dpi) : device_(device), dpi_(dpi) {}

  void setFont(PrintFont font, int cellHeight, int charWidth) override;
  [[nodiscard]] TextSize measure(std::string_view utf8) override;
  [[nodiscard]] int lineHeight() override;
  [[nodiscard]] int averageCharWidth() override;
  void text(int, int, std::string_view) override {}
  void textInBox(int, int, int, int, std::string_view) override {}
  void textInBoxRight(int, int, int, int, std::string_view) override {}
  void fillCell(int, int, int, int, CellFill) override {}
  void dottedLine(int, int, int) override {}
  [[nodiscard]] bool newPage() override {
    ++pages_;
    return true;
  }

  // Pages begun so far: the first one and one for each newPage().
  [[nodiscard]] int pages() const { return pages_; }

 private:
  QPaintDevice& device_;
  int dpi_;
  QFont font_;
  int pages_ = 1;
};

// The families asked for, in order of preference.
inline constexpr const char* kSerifFamilies[] = {"Nimbus Roman", "Liberation Serif", "DejaVu Serif"};
inline constexpr const char* kFixedFamilies[] = {"Nimbus Mono PS", "Liberation Mono", "DejaVu Sans Mono"};

}  // namespace orbilo::printing
