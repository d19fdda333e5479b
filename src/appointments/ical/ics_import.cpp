// The import in its steps: read the text (ics_read.h), plan each event
// (ics_import_facts.h, ics_import_plan.h), write the plan
// (ics_import_write.cpp).
#include "appointments/ical/ics_import.h"

#include <functional>

#include "appointments/ical/ics_import_plan.h"
#include "appointments/ical/ics_import_reasons.h"
#include "appointments/ical/ics_read.h"
#include "platform/codec/codec.h"
#include "records/appointments/appointment_store.h"

namespace orbilo::appointments::ical {

std::string unsupportedCharacterText(char32_t ch) {
  std::string shown;
  // The character is appended as UTF-8, so one outside ASCII takes several bytes of the message.
  codec::appendUtf8(shown, ch);
  return "Das Zeichen \u201E" + shown + "\u201C kann in einer Termindatei nicht gespeichert werden.";
}

namespace {

// The plan of a calendar read (or being read): the refusals of the whole
// file, else every event planned as `feed` hands it on.
IcsImportPlan planned(store::RecordAccess& access, int handle, const std::vector<std::string>& labels,
                      const IcsImportRequest& request,
                      const std::function<IcsReadResult(const IcsEventHandler&)>& feed) {
  IcsImportPlan plan;
  if (handle <= 0 || access.select(handle, kPrimaryIndex) < 0) {
    plan.report.error = "Die Termindatei lässt sich nicht lesen.";
    return plan;
  }
  ImportPlanner planner(access, handle, labels, request);
  // What the file lacks is said once, instead of once for every event.
  if (!planner.divisionValid()) {
    plan.report.error = reason::kFileWithoutDivision;
    return plan;
  }
  // Names are needed only to match CATEGORIES. When the request fixes the object, a file without
  // names can still be planned.
  if (request.object == 0 && planner.names().empty()) {
    plan.report.error = reason::kFileWithoutObjects;
    return plan;
  }
  // Reached only when the file itself can take events, so a refused file costs no reading of the
  // calendar. The events are planned while the reading goes on, and its status is known only
  // afterwards.
  const IcsReadResult read = feed([&](const IcsEvent& e) { planner.add(e); });
  if (read.status == IcsReadStatus::Damaged) {
    // `plan` is still the empty one made at the top: events planned before the damage was found
    // stay in the planner and are dropped with it, so the caller gets the error without records.
    plan.report.error = read.problem;
    return plan;
  }
  if (read.status == IcsReadStatus::NoCalendar) {
    plan.report.error = "Die Datei ist keine iCalendar-Datei (BEGIN:VCALENDAR fehlt).";
    return plan;
  }
  plan = planner.take();
  // Set after take(), whose result replaces the whole plan and would wipe out an error set
  // earlier. The lines the planner holds stay in the report beside the error.
  if (read.status == IcsReadStatus::NoEvents) plan.report.error = "Die Datei enthält keine Termine (VEVENT).";
  return plan;
}

}  // namespace

IcsImportPlan planIcsImport(store::RecordAccess& access, int handle, const std::vector<std::string>& labels,
                            const IcsReadResult& read, const IcsImportRequest& request) {
  // Replays the events already read. The result handed back carries only the status and the
  // problem, which is all `planned` looks at, so the events are not copied.
  return planned(access, handle, labels, request, [&](const IcsEventHandler& onEvent) {
    for (const IcsEvent& e : read.events) onEvent(e);
    IcsReadResult status;
    status.status = read.status;
    status.problem = read.problem;
    return status;
  });
}

IcsImportPlan planIcsImport(store::RecordAccess& access, int handle, const std::vector<std::string>& labels,
                            const std::string& icsText, const IcsImportRequest& request) {
  // Event by event as they are read: none is kept beyond its plan.
  return planned(access, handle, labels, request, [&](const IcsEventHandler& onEvent) {
    // The reader is given the last day only; the first day reaches the planner within `request`.
    return readIcs(icsText, {dayOfSortText(request.toDay)}, onEvent);
  });
}

IcsImportPlan planIcsImport(store::RecordAccess& access, int handle, const std::vector<std::string>& labels,
                            std::istream& ics, const IcsImportRequest& request) {
  return planned(access, handle, labels, request, [&](const IcsEventHandler& onEvent) {
    return readIcs(ics, {dayOfSortText(request.toDay)}, onEvent);
  });
}

namespace {

IcsImportReport written(store::RecordAccess& access, int handle, IcsImportPlan plan) {
  // An error blocks the write even if the plan holds records, and an empty plan is returned
  // without a call to the writer, so in both cases this step leaves the file alone.
  if (!plan.report.error.empty() || plan.records.empty()) return std::move(plan.report);
  return writeIcsImport(access, handle, std::move(plan));
}

}  // namespace

IcsImportReport importIcs(store::RecordAccess& access, int handle, const std::vector<std::string>& labels,
                          const std::string& icsText, const IcsImportRequest& request) {
  // Plan and write use the same handle, one straight after the other, and the plan is moved along
  // because its records own the old ones they replace.
  return written(access, handle, planIcsImport(access, handle, labels, icsText, request));
}

IcsImportReport importIcs(store::RecordAccess& access, int handle, const std::vector<std::string>& labels,
                          std::istream& ics, const IcsImportRequest& request) {
  // The stream is read to its end, or to the damage, before the first record is written. A
  // calendar damaged halfway therefore changes nothing in the file.
  return written(access, handle, planIcsImport(access, handle, labels, ics, request));
}

}  // namespace orbilo::appointments::ical
