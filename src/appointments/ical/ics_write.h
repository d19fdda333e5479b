#pragma once
// The libical edge of the export: a VCALENDAR of events, with the
// VTIMEZONE of Europe/Berlin, every date-time in that zone.

#include <string>
#include <vector>

#include "appointments/ical/ics_event.h"

namespace orbilo::appointments::ical {

// The calendar's text, CRLF lines, UTF-8. `calendarName`, when not empty,
// is its X-WR-CALNAME. A rule is written as a weekly RRULE from the event's
// start, UNTIL the end of its until's day (a date for an all-day event).
[[nodiscard]] std::string writeIcs(const std::vector<IcsEvent>& events, const std::string& calendarName);

}  // namespace orbilo::appointments::ical
