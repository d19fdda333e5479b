#pragma once
// The drawing surface the print layouts draw on, in device units of the page
// (origin at the top left of the printable area, y downwards). One surface
// draws with a QPainter on a printer, a PDF or a preview; another records
// every call, so tests check the layouts without paper or pixels.
//
// Texts are UTF-8 and placed by their top-left corner, as the layouts
// reckon; a text in a box is clipped to the box.

#include <string_view>

namespace orbilo::printing {

// The fonts the layouts ask for. The two fold-sheet fonts are given a cell
// height and an average character width in device units; the list takes
// the surface's plain text font.
enum class PrintFont { FoldLarge, FoldSmall, ListText };

// Fills of the fold sheet's grid cells and legend boxes.
enum class CellFill { White, Vertical, ForwardDiagonal, DiagonalCross };

struct TextSize {
  int width = 0;
  int height = 0;
};

class PrintSurface {
 public:
  virtual ~PrintSurface() = default;

  // Selects a font; cellHeight and charWidth are device units (0 for the
  // list font, which has its own size).
  virtual void setFont(PrintFont font, int cellHeight, int charWidth) = 0;
  // The size of a text in the current font.
  [[nodiscard]] virtual TextSize measure(std::string_view utf8) = 0;
  // Line height (cell height plus leading) and average character width of
  // the current font.
  [[nodiscard]] virtual int lineHeight() = 0;
  [[nodiscard]] virtual int averageCharWidth() = 0;

  virtual void text(int x, int y, std::string_view utf8) = 0;
  virtual void textInBox(int x, int y, int width, int height, std::string_view utf8) = 0;
  // The same, the text's right edge at the box's right edge (numbers in a
  // column).
  virtual void textInBoxRight(int x, int y, int width, int height, std::string_view utf8) = 0;
  virtual void fillCell(int x, int y, int width, int height, CellFill fill) = 0;
  virtual void dottedLine(int x1, int y, int x2) = 0;
  // Ends the page and begins the next; false when the job cannot go on
  // (cancelled, or the device failed): the layout stops at once.
  [[nodiscard]] virtual bool newPage() = 0;
};

}  // namespace orbilo::printing
