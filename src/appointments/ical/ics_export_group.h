#pragma once
// The second step of the export: the walked records become events.
//   - the slots of one day and object that follow each other in the time
//     division and carry the same text and priority are one event, from the
//     first slot's start to the last slot's end, unless a later one has an
//     alarm or a note (it then starts the next event); the first slot's
//     note is its description; a note left over is an event of its own;
//   - a topic, and a fixed appointment over the topic, is an all-day event;
//   - a fixed appointment starts on its first occurrence and repeats weekly
//     up to its last day;
//   - an alarm word becomes the alarm it describes.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appointments/ical/ics_division.h"
#include "appointments/ical/ics_event.h"
#include "appointments/ical/ics_export_walk.h"

namespace orbilo::appointments::ical {

// Makes the events of the walked records, each handed on as soon as it is
// made: the dated ones by day and object as the walk brings them, then the
// fixed appointments. `fileName` goes into every UID.
class EventGrouper {
 public:
  using Emit = std::function<void(const IcsEvent&)>;
  EventGrouper(const ExportRecords& records, const TimeDivision& division, const std::string& fileName,
               Emit emit);

  void day(const std::string& day, int object, const ExportDay& records);
  void fixedAppointments();
  // The first day an event of the fixed appointments starts on.
  [[nodiscard]] std::optional<Day> firstFixedDay() const;

 private:
  IcsEvent made(const ExportSlot& s, std::string summary, std::string description, int priority) const;
  [[nodiscard]] std::optional<std::pair<int, int>> spanOf(int first, int last,
                                                          const std::string& label) const;
  void fixed(const ExportFixed& f);

  const ExportRecords& records_;
  const TimeDivision& division_;
  std::string fileHash_;
  Emit emit_;
};

// The object's name, or its code when it has none.
[[nodiscard]] std::string objectName(const ExportRecords& records, int object);

}  // namespace orbilo::appointments::ical
