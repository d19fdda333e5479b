#pragma once
// Painting the month and the year calendar from their layouts. The painters
// read nothing but their arguments, so a test paints into a QImage and looks
// at the pixels of computed cells.

#include <QColor>
#include <array>
#include <optional>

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
};

// Black on light day colours, white on dark ones (a dark red holiday colour
// would swallow black digits).
[[nodiscard]] QColor textColourOn(const QColor& background);

// The colour that frames today's cell.
inline const QColor kTodayFrame{0, 0, 160};

void paintMonth(QPainter& painter, const MonthLayout& layout, const CalendarLook& look);
void paintYear(QPainter& painter, const YearLayout& layout, const CalendarLook& look);

}  // namespace orbilo::views
