#pragma once
// The fold sheet: seven days on one page of width W and height H (device
// units), as blocks of two columns, with a legend and two small calendars.
//
//   x = 0                       x = W/2
//   day 1          (y = 0)      day 5
//   day 2          (y = H/4)    day 6
//   day 3          (y = H/2)    day 7
//   day 4          (y = 3H/4)   legend at x = 3W/4, calendars at x = W/2
//
// Fonts: large (cell height H/85, character width W/185) for headers, the
// legend and the calendars; small (H/125, W/250) for the rows. cw and lh,
// the width and height of "1234567890" in the small font, are the grid's
// cell size. One object: a header "name   Termine  date   weekday  KW. KW."
// and one line per row, clipped at the block. All objects: a header without
// a name, the five names from x + cw in columns that share the rest of the
// block (at least cw wide, each name clipped a little short of the next),
// and per row the label and five cells: white, vertical (an appointment),
// forward diagonal (a fixed appointment), diagonal cross (both).

#include <optional>

#include "printing/layout/print_day.h"
#include "printing/layout/print_request.h"
#include "printing/layout/print_source.h"
#include "printing/layout/print_surface.h"

namespace orbilo::printing {

// Draws the page whose first day is `first`; returns the day the next page
// begins with (the day after the seventh), or nothing after 31.12.2100.
// Does not end the page.
[[nodiscard]] std::optional<PrintDay> drawFoldSheetPage(PrintSurface& surface, PrintSource& source, int W,
                                                        int H, const PrintRequest& request,
                                                        const PrintDay& first);

// Pages the fold sheet of the request takes: one per seven days.
[[nodiscard]] int foldSheetPages(const PrintDay& from, const PrintDay& to);

}  // namespace orbilo::printing
