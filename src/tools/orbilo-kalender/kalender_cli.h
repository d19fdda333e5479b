#pragma once
// The command-line calendar, runnable in-process so tests can drive it.
//
//   orbilo-kalender                     the current month (from the clock)
//   orbilo-kalender [MONAT] JAHR        one month (1..12 or its name), or the
//                                       whole year, with week numbers and
//                                       holidays marked
//   orbilo-kalender --feiertage JAHR    the 15 holidays: "dd.mm.yyyy<TAB>Name"
//   orbilo-kalender --tag TT.MM.JJJJ    weekday, day of the year, week number,
//                                       day number, sort text, tab-separated
//   orbilo-kalender --hilfe | --help    usage
//
// Output is UTF-8. Exit codes are part of the interface for scripts.

#include <iosfwd>
#include <string>
#include <vector>

#include "calendar/date_clock.h"

namespace orbilo::kalender {

enum ExitCode : int {
  exitOk = 0,
  exitInvalidDate = 1,  // --tag with a date that is not a date ("Datum ungültig!")
  exitUsage = 2,        // bad arguments, or a year outside 1900..2100
};

// args without the program name. Results go to out, messages to err.
[[nodiscard]] int runKalender(const std::vector<std::string>& args, const calendar::Clock& clock,
                              std::ostream& out, std::ostream& err);

}  // namespace orbilo::kalender
