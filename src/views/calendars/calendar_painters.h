#pragma once
// Painting the month and the year calendar from their layouts. The painters
// read nothing but their arguments, so a test paints into a QImage and looks
// at the pixels of computed cells.

#include <QColor>
#include <array>
#include <optional>

#include "views/calendars/busy_days.h"
#include "views/layout/month_layout.h"
#include "views/layout/year_layout.h"

class QPainter;

namespace orbilo::views {

struct CalendarLook {
  std::array<QColor, 3> dayColours;       // Sunday, weekday, holiday (palette entries)
  std::optional<CalendarDay> plannerDay;  // hatched in the month calendar
  std::optional<CalendarDay> today;       // framed
  bool showDayOfYear = false;             // 411 "Laufenden Tag anzeigen"
  bool showHolidayNames = false;          // 412 "Name der Feiertage anzeigen"
  const BusyDays* busyDays = nullptr;     // days with appointments: a dot in the cell
  // The keyboard's day, framed dotted in the ink of its cell; set only
  // while the calendar has the focus.
  std::optional<calendar::CalendarDay> keyboardDay;
  // The canvas behind headings and labels and their ink, from the desktop's
  // palette (readableInk keeps the ink readable on a dark or high-contrast one).
  QColor background{Qt::white};
  QColor ink{Qt::black};
};

// Black or white on a day colour, whichever reads better (a dark red holiday
// colour would swallow black digits).
[[nodiscard]] QColor textColourOn(const QColor& background);

// The colour that frames today's cell.
inline const QColor kTodayFrame{0, 0, 160};

// Where the keyboard's dotted frame runs, and how wide its line is: just
// inside the cell, or inside today's frame where the keyboard's day is
// today, so both frames show. The year calendar's cells are one text line
// high: there the frame inside today's is a thin line, clear of the weekday.
struct KeyboardFrame {
  CellRect rect;
  int width = 2;
};
[[nodiscard]] KeyboardFrame monthKeyboardFrame(const CellRect& cell, bool today);
[[nodiscard]] KeyboardFrame yearKeyboardFrame(const CellRect& cell, bool today);

// Where the dot of a day with appointments sits: in the month calendar in
// the cell's lower right corner, clear of the day number, the day of the
// year, today's frame and most of a holiday name; in the year calendar at
// the cell's right edge, halfway down, beside the centred weekday (clear of
// it in cells of 30 pixels and more, a window of 1024 pixels).
[[nodiscard]] CellRect monthBusyMark(const CellRect& cell);
[[nodiscard]] CellRect yearBusyMark(const CellRect& cell);

void paintMonth(QPainter& painter, const MonthLayout& layout, const CalendarLook& look);
void paintYear(QPainter& painter, const YearLayout& layout, const CalendarLook& look);

}  // namespace orbilo::views
