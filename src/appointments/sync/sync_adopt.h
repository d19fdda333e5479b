#pragma once
// The first sync of an appointment file with a calendar that may already
// hold its appointments: the file copied to another machine without its
// identity file (or with it, but without any sync state there), or synced
// with this calendar from somewhere else before. Without this step every
// event would go up again under a new UID and come back as a second copy.
//
// A calendar event matches the file's events that hold exactly the records
// the import would make of it (the same object, day, slots and texts; a
// fixed appointment with its rule; a calendar's series the import expanded
// with all its appointments): those events take its UID. The same records
// with other contents (a text edited on this machine before its first sync)
// share the UID too, and then count as changed on both sides, so that the
// conflict rule decides and keeps the other version. Events that match
// nothing stay new on both sides.
//
// Each file event is given once, in a fixed order: a calendar event whose
// UID the file's identities already gave the event, then those that match
// exactly, then the others, each group by UID. A second calendar event that
// matches what an earlier one took stays in the calendar as it is.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "appointments/ical/ics_event.h"
#include "appointments/sync/sync_reconcile.h"

namespace orbilo::appointments::sync {

struct Adoption {
  std::string uid;
  std::vector<std::size_t> events;  // indexes into the file's events
  bool same = true;                 // the same records; else other contents in the same slots
};

// `events`: the file's events as the export makes them (with their record
// keys); `knownUids`: the UID each of them has by the file's identities
// (any text for none); `calendar`: the vdir's events by UID.
[[nodiscard]] std::vector<Adoption> adoptCalendarEvents(
    SyncFile& file, const std::vector<ical::IcsEvent>& events, const std::vector<std::string>& knownUids,
    const std::map<std::string, const std::vector<ical::IcsEvent>*>& calendar);

}  // namespace orbilo::appointments::sync
