#pragma once
// The first step of planning an import: what one event says in the
// appointment file's terms. Texts become Windows-1252 and are cut to their
// fields, PRIORITY a priority, CATEGORIES an object, the VALARM an alarm
// with an interval the alarm word can hold. Every change on the way is a
// reason in the event's report line.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appointments/ical/ics_event.h"
#include "appointments/ical/ics_import.h"

namespace orbilo::appointments::ical {

// The alarm as minutes before the start and its interval.
struct AlarmSpec {
  long long before = 0;  // trigger = start - before
  int interval = 0;
  bool adjustedInterval = false;
  bool repeatless = false;
};

struct EventFacts {
  std::string summary;  // Windows-1252 bytes
  std::string note;     // Windows-1252 bytes
  int priority = 0;
  int object = 0;
  bool allObjects = false;
  bool allDay = false;
  Moment start, end;  // all-day: days [start.day, end.day)
  std::optional<AlarmSpec> alarm;
  std::vector<std::string> notes;  // reasons for the report
  std::string label;               // the event as the report names it
};

using ObjectNames = std::map<int, std::string>;  // object code -> its name

// The facts of `e`; false (the reason in line) when the event cannot be
// imported at all. line.event names the event either way.
[[nodiscard]] bool factsOf(const IcsEvent& e, const ObjectNames& names, const IcsImportRequest& request,
                           EventFacts& f, ImportLine& line);

// The event as the report names it: „its summary“ (or the start of its
// description), else by its line and UID. Printable whatever the file holds.
[[nodiscard]] std::string eventName(const IcsEvent& e);
// „text“
[[nodiscard]] std::string quoted(const std::string& s);
// Adds the reason unless the list holds it already.
void addOnce(std::vector<std::string>& reasons, std::string_view reason);

}  // namespace orbilo::appointments::ical
