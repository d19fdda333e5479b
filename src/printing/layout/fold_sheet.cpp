/*
 * Draws one page of eight equal blocks, two columns of four: up to seven consecutive days, then a
 * block with the legend and two small calendars. Positions derive from the page size and from one
 * measured cell, so the sheet scales with the device. A day is drawn either as text lines for one
 * object or as a grid of hatched cells for all of them. The page function returns the first day it
 * did not draw, to be passed in for the next page; it doesn't look at the end of the range, so the
 * number of pages has to come from foldSheetPages.
 */
#include "printing/layout/fold_sheet.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "calendar/date_tables.h"
#include "printing/layout/row_line.h"
#include "printing/layout/small_calendar.h"
#include "records/appointments/record_keys.h"

namespace orbilo::printing {
namespace {

using appointments::kAllObjects;
using appointments::kFirstObject;
using appointments::kLastObject;

// Page size and base cell in device units: cw is the width of ten digits and lh their height, both
// in the small font.
struct Grid {
  int W, H;
  int cw, lh;
  [[nodiscard]] int blockWidth() const { return W / 2; }
  // The all-objects grid: after the label column (cw) the five objects
  // share the block, half a cell short of its edge; each name keeps a
  // tenth of a cell clear of the next one.
  [[nodiscard]] int objectWidth() const { return std::max(cw, (blockWidth() - cw - cw / 2) / 5); }
  // With W 4000 and cw 200 each column is (2000 - 200 - 100) / 5 = 340 wide, so they start at 200,
  // 540 and so on and end at 1900, 100 short of the block's edge. Names get 340 - 20 = 320.
  [[nodiscard]] int objectLeft(int k) const { return cw + k * objectWidth(); }
  [[nodiscard]] int nameWidth() const { return objectWidth() - std::max(1, cw / 10); }
};

struct Origin {
  int x, y;
};

// Blocks run down the left column first, then down the right. The lowest row is measured from the
// bottom edge, so rounding leaves its gap inside the page: H 7003 gives 0, 1750, 3501 and 5253.
std::array<Origin, 8> blockOrigins(int W, int H) {
  const int quarter = (H / 2) / 2;
  return {{{0, 0},
           {0, quarter},
           {0, H / 2},
           {0, H - quarter},
           {W / 2, 0},
           {W / 2, quarter},
           {W / 2, H / 2},
           {W / 2, H - quarter}}};
}

std::string header(const PrintDay& d) {
  return d.text + "   " + std::string(calendar::weekdayNames[static_cast<std::size_t>(d.weekday)]) + "  " +
         std::to_string(d.week) + ". KW.";
}

RowContent contentOf(PrintSource& source, const PrintDay& d, int object, int row) {
  return {source.appointment(d.sort, object, row), source.fixed(d.text, object, row),
          source.fixed(d.text, kAllObjects, row)};
}

void drawOneObject(PrintSurface& s, PrintSource& source, const Grid& g, Origin o, const PrintRequest& r,
                   const PrintDay& d, const std::string& name) {
  s.setFont(PrintFont::FoldLarge, g.H / 85, g.W / 185);
  s.textInBox(o.x, o.y, g.blockWidth(), s.lineHeight(), name + "   Termine  " + header(d));
  s.setFont(PrintFont::FoldSmall, g.H / 125, g.W / 250);
  for (std::size_t i = 0; i < r.rows.size(); ++i) {
    const int row = r.rows[i];
    const std::string& label = source.labels()[static_cast<std::size_t>(row)];
    // Clipped at the block, so a long text never runs into the right column.
    s.textInBox(o.x, o.y + g.lh * (static_cast<int>(i) + 2), g.blockWidth(), g.lh,
                rowLine(label, contentOf(source, d, r.object, row)));
  }
}

// An appointment fixed for all objects marks every object's cell just like one of its own. A
// normal appointment together with either kind gives the cross; one kind alone gives its own
// hatching.
CellFill cellFill(PrintSource& source, const PrintDay& d, int object, int row) {
  const bool normal = source.appointment(d.sort, object, row).has_value();
  const bool fixed = source.fixed(d.text, object, row) || source.fixed(d.text, kAllObjects, row);
  if (normal && fixed) return CellFill::DiagonalCross;
  if (fixed) return CellFill::ForwardDiagonal;
  return normal ? CellFill::Vertical : CellFill::White;
}

void drawAllObjects(PrintSurface& s, PrintSource& source, const Grid& g, Origin o, const PrintRequest& r,
                    const PrintDay& d, const std::vector<std::string>& names) {
  s.setFont(PrintFont::FoldLarge, g.H / 85, g.W / 185);
  s.textInBox(o.x, o.y, g.blockWidth(), s.lineHeight(), header(d));
  s.setFont(PrintFont::FoldSmall, g.H / 125, g.W / 250);
  // The five columns rely on names holding at least five entries in object order from
  // kFirstObject, the same order in which the cells below are filled.
  for (int k = 0; k < 5; ++k)
    s.textInBox(o.x + g.objectLeft(k), o.y + 2 * g.lh, g.nameWidth(), g.lh,
                names[static_cast<std::size_t>(k)]);
  for (std::size_t i = 0; i < r.rows.size(); ++i) {
    const int row = r.rows[i];
    const int y = o.y + g.lh * (static_cast<int>(i) + 4);
    s.textInBox(o.x, y, g.cw, g.lh, source.labels()[static_cast<std::size_t>(row)]);
    for (int k = 0; k < 5; ++k)
      s.fillCell(o.x + g.objectLeft(k), y, g.objectWidth(), g.lh, cellFill(source, d, kFirstObject + k, row));
  }
}

void drawLegend(PrintSurface& s, const Grid& g, int y0) {
  s.setFont(PrintFont::FoldLarge, g.H / 85, g.W / 185);
  // The legend takes the right half of the last block, from three quarters of the page width,
  // because the calendars start at that block's left edge.
  const int x0 = (g.W / 4) * 3;
  const struct {
    CellFill fill;
    const char* text;
  } lines[] = {{CellFill::Vertical, "   = Normale Termine"},
               {CellFill::ForwardDiagonal, "   = Feste Termine"},
               {CellFill::DiagonalCross, "   = Normale + Feste Termine"}};
  for (int i = 0; i < 3; ++i) {
    // Entries are two lines apart, which leaves an empty line between the hatched samples.
    const int y = y0 + 2 * i * g.lh;
    s.fillCell(x0, y, g.cw, g.lh, lines[i].fill);
    s.text(x0 + g.cw, y, lines[i].text);
  }
}

}  // namespace

std::optional<PrintDay> drawFoldSheetPage(PrintSurface& surface, PrintSource& source, int W, int H,
                                          const PrintRequest& request, const PrintDay& first) {
  const auto origins = blockOrigins(W, H);
  // The font must be set before measuring, with the same sizes the rows use later; otherwise the
  // cells would not match the text put into them.
  surface.setFont(PrintFont::FoldSmall, H / 125, W / 250);
  const TextSize digits = surface.measure("1234567890");
  const Grid grid{W, H, digits.width, digits.height};

  std::vector<std::string> names;
  for (int object = kFirstObject; object <= kLastObject; ++object) names.push_back(source.objectName(object));
  const std::string name = request.object == kAllObjects ? std::string() : source.objectName(request.object);

  std::optional<PrintDay> day = first;
  // Holds the last day drawn, which is an earlier one than the seventh when the days run out. The
  // first day is always present, so at least one block is filled.
  PrintDay seventh = first;
  for (int i = 0; i < 7 && day; ++i) {
    if (request.object == kAllObjects)
      drawAllObjects(surface, source, grid, origins[static_cast<std::size_t>(i)], request, *day, names);
    else
      drawOneObject(surface, source, grid, origins[static_cast<std::size_t>(i)], request, *day, name);
    seventh = *day;
    day = followingDay(*day, request.weekRule);
  }
  const Origin legend = origins[7];
  drawLegend(surface, grid, legend.y);
  surface.setFont(PrintFont::FoldLarge, H / 85, W / 185);
  // The calendar's return value places the next one two small lines further down, so the second
  // follows the first however many lines that takes.
  const int last =
      drawSmallCalendar(surface, legend.x, legend.y, seventh.month, seventh.year, request.weekRule);
  // The month after the last drawn day: December 2024 leads to month 1 of 2025. After December
  // 2100 the second calendar is left out, as its year would be 2101.
  const int nextMonth = seventh.month == 12 ? 1 : seventh.month + 1;
  const int nextYear = seventh.month == 12 ? seventh.year + 1 : seventh.year;
  if (nextYear <= 2100)
    drawSmallCalendar(surface, legend.x, last + 2 * grid.lh, nextMonth, nextYear, request.weekRule);
  return day;
}

// Rounds up to whole sheets of seven days: 7 days give 13 / 7 = 1, 8 days give 14 / 7 = 2.
int foldSheetPages(const PrintDay& from, const PrintDay& to) { return (daysInRange(from, to) + 6) / 7; }

}  // namespace orbilo::printing
