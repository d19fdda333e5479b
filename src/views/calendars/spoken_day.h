#pragma once
// A day as a screen reader speaks it: "Montag, 4. Januar 2027", then what
// its cell shows besides the number: ", Feiertag Neujahr", what the dot of a
// busy day stands for (", 3 Termine", ", Thema": day_entries.h), ", heute"
// (today's frame).

#include <QString>

#include "views/calendars/day_entries.h"
#include "views/layout/day_colour.h"

namespace orbilo::views {

[[nodiscard]] QString spokenDay(const CalendarDay& day, const DayEntries& entries, bool today);

}  // namespace orbilo::views
