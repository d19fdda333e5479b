#pragma once
// iCalendar (RFC 5545) export of an appointment file, written by libical.
//
// What becomes what:
//   - the slots of one day and object that follow each other in the time
//     division and carry the same text and priority are one VEVENT from the
//     first slot's label to the end of the last slot (the next label; after
//     the last label, the division's step once more), as long as no slot
//     after the first has an alarm or a note: those would come back on the
//     first slot after an import, so such a slot starts an event of its own;
//   - a topic ("Thema") is an all-day VEVENT;
//   - a note is the DESCRIPTION of its appointment or topic (a note without
//     one is an event of its own, so no note is lost);
//   - priority 161..163 is PRIORITY 5, 3, 1; normal (160) writes none, so
//     peers show the event as one without a priority, not as "low" (9);
//   - the object's name (or its code when it has none) is the CATEGORIES
//     value; a fixed appointment for all objects names every object in its
//     one CATEGORIES line;
//   - an alarm word is a VALARM: triggered the word's days before, at its
//     start minute, repeated at its interval up to the appointment;
//   - a fixed appointment is one VEVENT with a weekly RRULE from its first
//     occurrence, INTERVAL its period, BYDAY its weekdays, UNTIL the end of
//     its last day.
// Times are local to Europe/Berlin, with that zone's VTIMEZONE cut to the
// years the events reach (from the last change before the first event). A
// UID is the one the request's identify gives (the sync's lasting
// identities); without it, the record's key in hex and a hash of the file
// name.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appointments/ical/ics_event.h"
#include "store/access/record_access.h"

namespace orbilo::appointments::ical {

struct IcsExportRequest {
  std::string fromDay;   // yyyymmdd, empty: from the first record
  std::string toDay;     // yyyymmdd, empty: to the last record
  int object = 0;        // 851..855, 0: all objects
  std::string fileName;  // the appointment file's name, for the UIDs
  // When set: gives the events their lasting UIDs (the file's identities)
  // before they are written, which needs them all at once; otherwise a UID
  // is made of the record's key, and each event written as it is made.
  std::function<void(std::vector<IcsEvent>&)> identify;
};

struct IcsExport {
  bool ok = false;      // false: no file open, or its index could not be selected
  bool written = true;  // false: the sink refused a piece (exportIcsTo)
  std::string text;     // the VCALENDAR, CRLF lines, UTF-8 (exportIcs)
  int events = 0;       // VEVENTs written
};

// Takes each piece of the calendar's text as it is made; false stops.
using IcsSink = std::function<bool(std::string_view)>;

// Reads the appointment file `handle` (index 0) through `access`; `labels`
// is its time division, entry 0 "Thema". Object names come from the file.
[[nodiscard]] IcsExport exportIcs(store::RecordAccess& access, int handle,
                                  const std::vector<std::string>& labels, const IcsExportRequest& request);
// The same, each event handed to `sink` as soon as it is made (text stays
// empty): a large file is never held whole.
[[nodiscard]] IcsExport exportIcsTo(store::RecordAccess& access, int handle,
                                    const std::vector<std::string>& labels, const IcsExportRequest& request,
                                    const IcsSink& sink);

// The events the export would write, in its order, without writing them;
// nothing when no file is open or its index cannot be selected.
[[nodiscard]] std::optional<std::vector<IcsEvent>> exportEvents(store::RecordAccess& access, int handle,
                                                                const std::vector<std::string>& labels,
                                                                const IcsExportRequest& request);

// PRIORITY for a stored priority 161..163; 0 (undefined, not written) for
// normal and any other.
[[nodiscard]] int icalPriority(int priority);

}  // namespace orbilo::appointments::ical
