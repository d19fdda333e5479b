#pragma once
// iCalendar (RFC 5545) export of an appointment file, written by libical.
//
// What becomes what:
//   - the slots of one day and object that follow each other in the time
//     division and carry the same text are one VEVENT from the first slot's
//     label to the end of the last slot (the next label; after the last
//     label, the division's step once more);
//   - a topic ("Thema") is an all-day VEVENT;
//   - a note is the DESCRIPTION of its appointment or topic (a note without
//     one is an event of its own, so no note is lost);
//   - priority 160..163 is PRIORITY 9, 5, 3, 1;
//   - the object's name (or its code when it has none) is a CATEGORIES
//     value; a fixed appointment for all objects carries every object;
//   - an alarm word is a VALARM: triggered the word's days before, at its
//     start minute, repeated at its interval up to the appointment;
//   - a fixed appointment is one VEVENT with a weekly RRULE from its first
//     occurrence, INTERVAL its period, BYDAY its weekdays, UNTIL the end of
//     its last day.
// Times are local to Europe/Berlin, with that zone's VTIMEZONE. A UID is
// the record's key in hex and a hash of the file name, so the same file
// exported twice gives the same UIDs.

#include <string>
#include <vector>

#include "store/access/record_access.h"

namespace orbilo::appointments::ical {

struct IcsExportRequest {
  std::string fromDay;   // yyyymmdd, empty: from the first record
  std::string toDay;     // yyyymmdd, empty: to the last record
  int object = 0;        // 851..855, 0: all objects
  std::string fileName;  // the appointment file's name, for the UIDs
};

struct IcsExport {
  bool ok = false;   // false: no file open, or its index could not be selected
  std::string text;  // the VCALENDAR, CRLF lines, UTF-8
  int events = 0;    // VEVENTs written
};

// Reads the appointment file `handle` (index 0) through `access`; `labels`
// is its time division, entry 0 "Thema". Object names come from the file.
[[nodiscard]] IcsExport exportIcs(store::RecordAccess& access, int handle,
                                  const std::vector<std::string>& labels, const IcsExportRequest& request);

// PRIORITY for a stored priority 160..163; 0 (undefined) for any other.
[[nodiscard]] int icalPriority(int priority);

}  // namespace orbilo::appointments::ical
