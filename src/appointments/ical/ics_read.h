#pragma once
// The libical edge of the import: the VEVENTs of an iCalendar text as
// events. Times in a zone (TZID, UTC) are read as local times of
// Europe/Berlin, floating times as they stand. A recurring event's rule is
// expanded here, within the range the caller gives, so that the planning
// after it needs no libical.

#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appointments/ical/ics_event.h"

namespace orbilo::appointments::ical {

inline constexpr int kMaxOccurrences = 1000;    // of one expanded rule
inline constexpr int kDaysOfEndlessRule = 365;  // a rule without an end, without an upper bound
inline constexpr int kFineSteps = 50000;        // steps of a rule by the hour, minute or second

struct IcsReadRange {
  std::optional<Day> lastDay;  // the import's last day; nothing: no upper bound
};

enum class IcsReadStatus { Ok, NoCalendar, NoEvents, Damaged };

struct IcsReadResult {
  IcsReadStatus status = IcsReadStatus::Ok;
  std::vector<IcsEvent> events;  // in the order of the text
  std::string problem;           // Damaged: what is wrong and where (German)
};

// Every component of every VCALENDAR in `text` (UTF-8) but its time zones,
// and those beside the calendars (outsideCalendar), cut from the text and
// parsed one at a time (ics_split.h); only events are read beyond their
// kind, UID and SUMMARY. A damaged frame (a missing END, an END without
// BEGIN, a NUL byte) reads nothing: status Damaged. An event without
// DTSTART is returned with notes.noStart, one whose times are impossible
// with notes.badValue or notes.endBeforeStart, one whose rule cannot be
// read with notes.unreadableRule, each with nothing more read. A TZID that
// libical knows is its built-in zone; the file's VTIMEZONE (wherever it
// stands) serves only a TZID libical does not know, and only when it
// repeats yearly and changes rarely enough (notes.refusedZone otherwise).
// The rule's occurrences stop after kMaxOccurrences or past the range's
// last day; a rule without UNTIL and COUNT ends there too, or
// kDaysOfEndlessRule days after its start without a last day
// (IcsRule::openEndDay). No rule is followed past the year 2100, nor one by
// the hour, minute or second beyond kFineSteps steps.
[[nodiscard]] IcsReadResult readIcs(std::string_view text, const IcsReadRange& range);
// The same, each event handed to `onEvent` as soon as it is read and not
// kept (result.events stays empty): a large calendar never stands whole in
// memory, neither as libical's tree nor as events. Nothing is handed on
// when the frame is damaged.
using IcsEventHandler = std::function<void(const IcsEvent&)>;
[[nodiscard]] IcsReadResult readIcs(std::string_view text, const IcsReadRange& range,
                                    const IcsEventHandler& onEvent);
// The same over a seekable stream (a file), read twice line by line: only
// the component being read is held, not the file.
[[nodiscard]] IcsReadResult readIcs(std::istream& in, const IcsReadRange& range,
                                    const IcsEventHandler& onEvent);

}  // namespace orbilo::appointments::ical
