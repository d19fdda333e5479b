// The import in its steps: read the text (ics_read.h), plan each event
// (ics_import_facts.h, ics_import_plan.h), write the plan
// (ics_import_write.cpp).
#include "appointments/ical/ics_import.h"

#include "appointments/ical/ics_import_plan.h"
#include "appointments/ical/ics_read.h"
#include "platform/codec/codec.h"
#include "records/appointments/appointment_store.h"

namespace orbilo::appointments::ical {

std::string unsupportedCharacterText(char32_t ch) {
  std::string shown;
  codec::appendUtf8(shown, ch);
  return "Das Zeichen \u201E" + shown + "\u201C kann in einer Termindatei nicht gespeichert werden.";
}

IcsImportPlan planIcsImport(store::RecordAccess& access, int handle, const std::vector<std::string>& labels,
                            const std::string& icsText, const IcsImportRequest& request) {
  IcsImportPlan plan;
  if (handle <= 0 || access.select(handle, kPrimaryIndex) < 0) {
    plan.report.error = "Die Termindatei lässt sich nicht lesen.";
    return plan;
  }
  ImportPlanner planner(access, handle, labels, request);
  const IcsReadResult read = readIcs(icsText, {dayOfSortText(request.toDay)});
  if (read.status == IcsReadStatus::NoCalendar) {
    plan.report.error = "Die Datei ist keine iCalendar-Datei (BEGIN:VCALENDAR fehlt).";
    return plan;
  }
  for (const IcsEvent& e : read.events) planner.add(e);
  plan = planner.take();
  if (read.status == IcsReadStatus::NoEvents) plan.report.error = "Die Datei enthält keine Termine (VEVENT).";
  return plan;
}

IcsImportReport importIcs(store::RecordAccess& access, int handle, const std::vector<std::string>& labels,
                          const std::string& icsText, const IcsImportRequest& request) {
  IcsImportPlan plan = planIcsImport(access, handle, labels, icsText, request);
  if (!plan.report.error.empty() || plan.records.empty()) return plan.report;
  return writeIcsImport(access, handle, std::move(plan));
}

}  // namespace orbilo::appointments::ical
