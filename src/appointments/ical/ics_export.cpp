// The export in its three steps: walk the records (ics_export_walk.h),
// group them into events (ics_export_group.h), write those (ics_write.h).
#include "appointments/ical/ics_export.h"

#include "appointments/ical/ics_division.h"
#include "appointments/ical/ics_export_group.h"
#include "appointments/ical/ics_export_walk.h"
#include "appointments/ical/ics_write.h"
#include "records/appointments/record_keys.h"

namespace orbilo::appointments::ical {

int icalPriority(int priority) {
  switch (priority) {
    case kPriorityNormal: return 9;
    case kPriorityImportant: return 5;
    case kPriorityMoreImportant: return 3;
    case kPriorityVeryImportant: return 1;
    default: return 0;
  }
}

IcsExport exportIcs(store::RecordAccess& access, int handle, const std::vector<std::string>& labels,
                    const IcsExportRequest& request) {
  IcsExport result;
  const TimeDivision division(labels);
  const auto records = walkExportRecords(access, handle, division, request);
  if (!records) return result;
  const std::vector<IcsEvent> events = groupEvents(*records, division, request.fileName);
  result.text = writeIcs(events, request.object != 0 ? objectName(*records, request.object) : std::string());
  result.events = static_cast<int>(events.size());
  result.ok = true;
  return result;
}

}  // namespace orbilo::appointments::ical
