#pragma once
// What the planner shows beside the date: the weekday, followed on a public
// holiday by the holiday's name ("Freitag, 1. Weihnachtsfeiertag"), and the
// week number in the rule the user chose.

#include <QString>

#include "calendar/date_calc.h"
#include "calendar/week_rule.h"

class QFontMetrics;

namespace orbilo::planner {

// For the date `date` holds after a successful parse; `date` itself is left
// alone (the holidays are computed on a copy).
[[nodiscard]] QString weekdayCaption(const calendar::DateCalc& date);

// The widest caption any date can get in this font: the weekday label keeps
// that width, so the week number beside it never moves.
[[nodiscard]] int widestWeekdayCaption(const QFontMetrics& metrics);

[[nodiscard]] int plannerWeekNumber(const calendar::DateCalc& date, calendar::WeekRule rule);

}  // namespace orbilo::planner
