#pragma once
// A day as a screen reader speaks it: "Montag, 4. Januar 2027", then what
// its cell shows besides the number: ", Feiertag Neujahr", ", Termine" (the
// dot of a day with appointments), ", heute" (today's frame).

#include <QString>

#include "views/layout/day_colour.h"

namespace orbilo::views {

[[nodiscard]] QString spokenDay(const CalendarDay& day, bool busy, bool today);

}  // namespace orbilo::views
