// The import's report as the user reads it: a summary line, then one line
// an event with what became of it and why.
#include <algorithm>
#include <string>

#include "appointments/ical/ics_import.h"

namespace orbilo::appointments::ical {

// Walks all lines on each call; the cast narrows the signed difference type that std::count_if
// returns.
int IcsImportReport::count(ImportOutcome outcome) const {
  return static_cast<int>(
      std::count_if(lines.begin(), lines.end(), [&](const ImportLine& l) { return l.outcome == outcome; }));
}

// An error goes on top, and the event lines still follow it.
std::string IcsImportReport::text() const { return error.empty() ? body() : error + "\n" + body(); }

std::string IcsImportReport::body() const {
  std::string out;
  out += std::to_string(count(ImportOutcome::Imported)) + " importiert, " +
         std::to_string(count(ImportOutcome::Adjusted)) + " angepasst, " +
         std::to_string(count(ImportOutcome::Skipped)) + " übersprungen";
  // The number of records written is stated just when there is no error; otherwise the summary
  // ends with a full stop.
  out += error.empty() ? " (" + std::to_string(records) + (records == 1 ? " Datensatz" : " Datensätze") +
                             " geschrieben).\n"
                       : ".\n";
  for (const ImportLine& l : lines) {
    // Any outcome other than Imported or Adjusted gets the last label, so a new enum value would
    // read "übersprungen".
    out += l.outcome == ImportOutcome::Imported   ? "importiert: "
           : l.outcome == ImportOutcome::Adjusted ? "angepasst: "
                                                  : "übersprungen: ";
    out += l.event;
    // Gives "angepasst: X: a; b" for two reasons, and the bare event when there are none.
    for (std::size_t i = 0; i < l.reasons.size(); ++i) out += (i == 0 ? ": " : "; ") + l.reasons[i];
    out += "\n";
  }
  return out;
}

}  // namespace orbilo::appointments::ical
