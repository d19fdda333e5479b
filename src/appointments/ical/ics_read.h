#pragma once
// The libical edge of the import: the VEVENTs of an iCalendar text as
// events. Times in a zone (TZID, UTC) are read as local times of
// Europe/Berlin, floating times as they stand. A recurring event's rule is
// expanded here, within the range the caller gives, so that the planning
// after it needs no libical.

#include <optional>
#include <string>
#include <vector>

#include "appointments/ical/ics_event.h"

namespace orbilo::appointments::ical {

inline constexpr int kMaxOccurrences = 1000;    // of one expanded rule
inline constexpr int kDaysOfEndlessRule = 365;  // a rule without an end, without an upper bound

struct IcsReadRange {
  std::optional<Day> lastDay;  // the import's last day; nothing: no upper bound
};

enum class IcsReadStatus { Ok, NoCalendar, NoEvents };

struct IcsReadResult {
  IcsReadStatus status = IcsReadStatus::Ok;
  std::vector<IcsEvent> events;  // in the order of the text
};

// Every VEVENT of every VCALENDAR in `text` (UTF-8). An event without
// DTSTART is returned with notes.noStart and nothing else read. The rule's
// occurrences stop after kMaxOccurrences or past the range's last day; a
// rule without UNTIL and COUNT ends there too, or kDaysOfEndlessRule days
// after its start without a last day (IcsRule::openEndDay).
[[nodiscard]] IcsReadResult readIcs(const std::string& text, const IcsReadRange& range);

}  // namespace orbilo::appointments::ical
