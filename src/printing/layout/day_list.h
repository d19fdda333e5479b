#pragma once
// The list: one page per day (more when the day's lines do not fit), in the
// surface's list font with line height L, x margin 20:
//   y + L    the object's name ("Alle" for all objects)
//   y + 2L   a dotted line to W/2
//   y + 4L   weekday + "     " + day of the year + ". Tag / " + week + ". Woche"
//   y + 5L   a dotted line
//   y + 7L   day + ". " + month name + "  " + year
//   y + 8L   a dotted line
//   from y + 10L  the rows: the day's birthdays first ("Geburtstag " + name,
//            then an empty line) when asked for, an empty line before the
//            first time slot, then each row's line and its note's lines.
// A row is printed when it holds an appointment, topic or fixed appointment
// (or always, with "Alle Zeiten"), so a two-letter "OP" is not lost. Before
// any line that would pass the page's height a new page begins, with the
// day's header again and "  (Fortsetzung)" after its date.
// For all objects, each object's line carries its name, and the fixed
// appointments of all objects come once, under "Alle".

#include "printing/layout/print_day.h"
#include "printing/layout/print_request.h"
#include "printing/layout/print_source.h"
#include "printing/layout/print_surface.h"

namespace orbilo::printing {

struct ListResult {
  int pages = 0;         // pages drawn
  bool stopped = false;  // a page end failed (cancelled or device error)
};

// Draws every day of the request; ends every page but the last, which the
// caller ends with the document.
[[nodiscard]] ListResult drawList(PrintSurface& surface, PrintSource& source, int W, int H,
                                  const PrintRequest& request);

}  // namespace orbilo::printing
