#pragma once
// The libical edge of the export: a VCALENDAR of events, with the
// VTIMEZONE of Europe/Berlin, every date-time in that zone. The calendar is
// written event by event as the events come, so that no whole calendar is
// held, neither as text nor as a libical tree.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "appointments/ical/ics_event.h"

namespace orbilo::appointments::ical {

class IcsWriter {
 public:
  // Takes each piece of text as it is made; false stops the writing (a
  // full disk): ok() then answers false.
  using Sink = std::function<bool(std::string_view)>;

  // `calendarName`, when not empty, is the calendar's X-WR-CALNAME.
  IcsWriter(Sink sink, std::string calendarName);
  ~IcsWriter();
  IcsWriter(const IcsWriter&) = delete;
  IcsWriter& operator=(const IcsWriter&) = delete;

  // The header and the zone, with its changes from the last one before
  // `firstDay` on (the first day an event starts); before the first add().
  void begin(Day firstDay);
  [[nodiscard]] bool begun() const { return begun_; }
  // One event, CRLF lines, UTF-8. A rule is written as a weekly RRULE from
  // the event's start, UNTIL the end of its until's day (a date for an
  // all-day event). Control characters of its texts are left out (RFC 5545
  // allows none but the tab).
  void add(const IcsEvent& event);
  // The calendar's end.
  void end();
  [[nodiscard]] bool ok() const { return ok_; }

 private:
  void put(std::string_view text);

  Sink sink_;
  std::string calendarName_;
  bool begun_ = false;
  bool ok_ = true;
  std::string stamp_;
};

// The whole calendar of `events` as one text.
[[nodiscard]] std::string writeIcs(const std::vector<IcsEvent>& events, const std::string& calendarName);

}  // namespace orbilo::appointments::ical
