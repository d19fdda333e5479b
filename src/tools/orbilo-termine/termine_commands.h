#pragma once
// The commands of orbilo-termine over an opened session. Each returns the
// exit code (0 success, 1 nothing found or an invalid date, 2 a bad argument
// or file) and writes its results on `out`, its messages on `err`, UTF-8.

#include <ostream>

#include "calendar/date_clock.h"
#include "tools/orbilo-termine/termine_options.h"

namespace orbilo::termine {

inline constexpr int kExitOk = 0;
inline constexpr int kExitNothing = 1;
inline constexpr int kExitUsage = 2;

[[nodiscard]] int runTag(const CommandLine& line, const calendar::Clock& clock, std::ostream& out,
                         std::ostream& err);
[[nodiscard]] int runAlarme(const CommandLine& line, const calendar::Clock& clock, std::ostream& out,
                            std::ostream& err);
[[nodiscard]] int runDrucken(const CommandLine& line, const calendar::Clock& clock, std::ostream& out,
                             std::ostream& err);
// The appointments as iCalendar (without -o on `out`).
[[nodiscard]] int runExportIcs(const CommandLine& line, const calendar::Clock& clock, std::ostream& out,
                               std::ostream& err);
// Events of an iCalendar file into the appointment file (opened for
// writing: refused while the planner holds it); the report on `out`.
[[nodiscard]] int runImportIcs(const CommandLine& line, const calendar::Clock& clock, std::ostream& out,
                               std::ostream& err);
// The file both ways with a CalDAV calendar (opened for writing: refused
// while the planner holds it); the report on `out`.
[[nodiscard]] int runSync(const CommandLine& line, const calendar::Clock& clock, std::ostream& out,
                          std::ostream& err);
[[nodiscard]] int runExportVcf(const CommandLine& line, const calendar::Clock& clock, std::ostream& out,
                               std::ostream& err);

// The address file for a mail merge, as the dialog "Adressensteuerdatei"
// writes it (--form word, csv or eigen; the saved choice by default).
[[nodiscard]] int runExportAdressen(const CommandLine& line, const calendar::Clock& clock, std::ostream& out,
                                    std::ostream& err);

// Dispatches to the command; --hilfe prints the help.
[[nodiscard]] int runTermine(const std::vector<std::string>& args, const calendar::Clock& clock,
                             std::ostream& out, std::ostream& err);

}  // namespace orbilo::termine
