// The export in its three steps: walk the records (ics_export_walk.h),
// group them into events (ics_export_group.h), write those (ics_write.h).
#include "appointments/ical/ics_export.h"

#include <algorithm>

#include "appointments/ical/ics_division.h"
#include "appointments/ical/ics_export_group.h"
#include "appointments/ical/ics_export_walk.h"
#include "appointments/ical/ics_write.h"
#include "records/appointments/record_keys.h"

namespace orbilo::appointments::ical {

int icalPriority(int priority) {
  switch (priority) {
    case kPriorityImportant: return 5;
    case kPriorityMoreImportant: return 3;
    case kPriorityVeryImportant: return 1;
    default: return 0;
  }
}

// Groups as exportIcsTo does, but collects the events in memory and does not call
// request.identify. Nothing is returned when the records cannot be walked.
std::optional<std::vector<IcsEvent>> exportEvents(store::RecordAccess& access, int handle,
                                                  const std::vector<std::string>& labels,
                                                  const IcsExportRequest& request) {
  const TimeDivision division(labels);
  const auto records = walkExportRecords(access, handle, division, request);
  if (!records) return std::nullopt;
  std::vector<IcsEvent> events;
  EventGrouper grouper(*records, division, request.fileName, [&](const IcsEvent& e) { events.push_back(e); });
  walkExportDays(
      access, handle, division, request,
      [&](const std::string& day, int object, const ExportDay& d) { grouper.day(day, object, d); });
  grouper.fixedAppointments();
  return events;
}

IcsExport exportIcsTo(store::RecordAccess& access, int handle, const std::vector<std::string>& labels,
                      const IcsExportRequest& request, const IcsSink& sink) {
  IcsExport result;
  const TimeDivision division(labels);
  const auto records = walkExportRecords(access, handle, division, request);
  // Returns before the writer exists, so the sink has received nothing and ok keeps its initial
  // value.
  if (!records) return result;
  IcsWriter writer(sink, request.object != 0 ? objectName(*records, request.object) : std::string());
  // With lasting UIDs the events are given them all at once, then written.
  std::vector<IcsEvent> held;
  // Without identify each event is written and counted as soon as the grouper delivers it; with
  // it, copies wait in held.
  EventGrouper grouper(*records, division, request.fileName, [&](const IcsEvent& e) {
    if (request.identify) {
      held.push_back(e);
      return;
    }
    writer.add(e);
    ++result.events;
  });
  // The zone is written first and reaches back to the first event: the
  // first fixed appointment or the first day the walk brings.
  const std::optional<Day> firstFixed = grouper.firstFixedDay();
  walkExportDays(access, handle, division, request,
                 [&](const std::string& day, int object, const ExportDay& d) {
                   // Only the first day the walk brings sets the beginning: if that is 10 March
                   // and the first fixed appointment falls on 1 March, the writer begins at 1
                   // March.
                   if (!writer.begun())
                     writer.begin(std::min(*dayOfSortText(day), firstFixed.value_or(*dayOfSortText(day))));
                   // Once the writer has failed, further days are no longer grouped.
                   if (writer.ok()) grouper.day(day, object, d);
                 });
  // No day came from the walk: the first fixed appointment decides, then the requested first day,
  // and failing both the epoch day.
  if (!writer.begun()) writer.begin(firstFixed.value_or(dayOfSortText(request.fromDay).value_or(Day{})));
  grouper.fixedAppointments();
  if (request.identify) {
    // This has to follow fixedAppointments(), whose events also land in held, and precede the
    // first add(), so that what it changes in the events is written.
    request.identify(held);
    for (const IcsEvent& e : held) writer.add(e);
    result.events = static_cast<int>(held.size());
  }
  writer.end();
  result.written = writer.ok();
  // ok tells that the records could be walked, even if the writer failed; written tells about the
  // output, so a caller needs both.
  result.ok = true;
  return result;
}

IcsExport exportIcs(store::RecordAccess& access, int handle, const std::vector<std::string>& labels,
                    const IcsExportRequest& request) {
  std::string text;
  // Collects the output in memory with a sink that accepts every piece; the text is handed over
  // only when ok is set.
  IcsExport result = exportIcsTo(access, handle, labels, request, [&](std::string_view piece) {
    text += piece;
    return true;
  });
  if (result.ok) result.text = std::move(text);
  return result;
}

}  // namespace orbilo::appointments::ical
