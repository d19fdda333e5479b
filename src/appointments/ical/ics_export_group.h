#pragma once
// The second step of the export: the walked records become events.
//   - the slots of one day and object that follow each other in the time
//     division and carry the same text are one event, from the first slot's
//     start to the last slot's end; the notes of those slots are its
//     description; a note left over is an event of its own;
//   - a topic, and a fixed appointment over the topic, is an all-day event;
//   - a fixed appointment starts on its first occurrence and repeats weekly
//     up to its last day;
//   - an alarm word becomes the alarm it describes.

#include <string>
#include <vector>

#include "appointments/ical/ics_division.h"
#include "appointments/ical/ics_event.h"
#include "appointments/ical/ics_export_walk.h"

namespace orbilo::appointments::ical {

// The events in the order they are written: the dated ones by day and
// object, then the fixed appointments. `fileName` goes into every UID.
[[nodiscard]] std::vector<IcsEvent> groupEvents(const ExportRecords& records, const TimeDivision& division,
                                                const std::string& fileName);

// The object's name, or its code when it has none.
[[nodiscard]] std::string objectName(const ExportRecords& records, int object);

}  // namespace orbilo::appointments::ical
