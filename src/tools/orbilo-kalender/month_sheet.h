#pragma once
// Text layout of a month for the command-line calendar.
//
// A month block is exactly sheetWidth columns wide and sheetLines lines high
// (shorter months are padded with blank lines), so blocks can be set side by
// side for the year view:
//
//   line 0      title, centred
//   line 1      "KW  Mo  Di  Mi  Do  Fr  Sa  So "
//   lines 2..7  one line per Monday-to-Sunday week: the week number in
//               columns 0-1, then per weekday four columns: a blank, the day
//               in two columns, and a holidayMark (or a blank)
//
// Week numbers are the planner's own "KW" (the week holding 1 January is
// week 1, no carry-over across the year end), not ISO weeks.

#include <string>
#include <vector>

#include "calendar/date_calc.h"

namespace orbilo::kalender {

inline constexpr int sheetWidth = 30;
inline constexpr int sheetLines = 8;
inline constexpr char holidayMark = '*';

// holidays must hold the table computed for year. The title is the month's
// name, followed by the year when withYear is set.
[[nodiscard]] std::vector<std::string> monthSheet(int month, int year, bool withYear,
                                                  const calendar::DateCalc& holidays);

// Legend lines "* dd.mm.yyyy Name" for the holidays of one month (month 1..12)
// or of the whole year (month 0), in the table's order.
[[nodiscard]] std::vector<std::string> holidayLegend(int month, const calendar::DateCalc& holidays);

// text centred in width columns (cut when longer).
[[nodiscard]] std::string centred(const std::string& text, int width);

// The line without trailing blanks.
[[nodiscard]] std::string trimmedRight(std::string line);

}  // namespace orbilo::kalender
