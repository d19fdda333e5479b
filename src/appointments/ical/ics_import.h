#pragma once
// iCalendar (RFC 5545) import into an appointment file, read by libical.
//
// The import runs in two steps, so that a refused or failed import leaves
// the file as it was:
//   planIcsImport  reads the calendar and the file and decides every record
//                  (nothing is written);
//   writeIcsImport writes the plan and flushes once at the end; a write that
//                  fails undoes what was written before it.
//
// What becomes what (the reverse of ics_export.h):
//   - a timed event occupies the slots of the file's time division that it
//     touches: its start rounded down, its end rounded up to the slot
//     labels; the part outside the division is cut off, an event wholly
//     outside it is skipped. An event over several days occupies the slots
//     of each of them;
//   - an all-day event is the topic ("Thema") of each of its days;
//   - SUMMARY is the text (every slot carries it), DESCRIPTION the note of
//     the first slot, PRIORITY 1 / 2-3 / 4-5 / other the priorities 163 /
//     162 / 161 / 160, a CATEGORIES value that names an object (or its
//     code) the object;
//   - a weekly RRULE that the fixed-appointment rule can hold (INTERVAL 1 to
//     4, plain BYDAY weekdays, no exceptions or changed occurrences, weeks
//     from Monday, within one day, at one time of day in Europe/Berlin all
//     along) is a fixed appointment; an event whose CATEGORIES name all five
//     objects is one for all objects. Any other rule is expanded into single
//     appointments, within the import's range (an endless rule up to the
//     range's end, or one year);
//   - an event with RECURRENCE-ID replaces that occurrence of its series
//     (same UID): it is a single appointment of its own, or nothing when
//     cancelled; with RANGE=THISANDFUTURE the later occurrences take its
//     texts and its shift;
//   - what cannot be read (an impossible date, an end before the start, a
//     rule libical drops or RFC 5545 forbids), what is no event (VTODO,
//     VJOURNAL ...) and what stands outside the VCALENDAR is skipped with
//     its reason: every component has its line in the report;
//   - the first VALARM is the alarm word of the first slot: days before and
//     minute of day from its trigger, the interval from its DURATION (with
//     REPEAT), else the time up to the appointment, 5 to 360 minutes;
//   - times in a zone (TZID, UTC) are read as local times of Europe/Berlin;
//     floating times are taken as they stand.
// A slot, topic or note that holds something else already stays as it is
// (the event is skipped) unless overwrite is asked; the same record stored
// again is left alone. A text Windows-1252 cannot hold skips its event.

#include <cstdint>
#include <deque>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "records/appointments/appointment_record.h"
#include "store/access/record_access.h"

namespace orbilo::appointments::ical {

struct IcsImportRequest {
  int object = 0;          // 851..855: every event goes to this object
  int defaultObject = 0;   // without `object`: for events whose CATEGORIES name none (0: 851)
  bool overwrite = false;  // occupied slots take the imported event
  std::string fromDay;     // yyyymmdd, empty: no lower bound
  std::string toDay;       // yyyymmdd, empty: no upper bound (an endless rule: one year)
};

enum class ImportOutcome { Imported, Adjusted, Skipped };

// One event of the calendar and what became of it.
struct ImportLine {
  ImportOutcome outcome = ImportOutcome::Imported;
  std::string event;                 // "„Zahnarzt“ 29.12.1994 08.00–10.00", UTF-8
  std::vector<std::string> reasons;  // German, for Adjusted and Skipped
};

struct IcsImportReport {
  std::vector<ImportLine> lines;
  int records = 0;       // records written (after a successful write)
  std::string error;     // German: the whole import refused or failed; empty otherwise
  bool changed = false;  // the file holds records it did not hold before

  [[nodiscard]] int count(ImportOutcome outcome) const;
  // The report as the user reads it: the error, a summary line, then one
  // line an event; body() without the error.
  [[nodiscard]] std::string text() const;
  [[nodiscard]] std::string body() const;
};

// One record the import will write: a new one, or the replacement of `old`
// (held only then: a large import is mostly new records).
struct PlannedRecord {
  AppointmentRecord record;
  bool replaces = false;
  std::unique_ptr<AppointmentRecord> old;
  bool removes = false;  // a stored record deleted first (a sync's changed or deleted appointment)
  std::string uid;       // the UID of the event it was planned for
};

struct IcsImportPlan {
  std::deque<PlannedRecord> records;  // grows without moving what it holds
  IcsImportReport report;
};

// The largest iCalendar file the import reads: more is no calendar a
// person keeps, and it bounds what one import holds in memory.
inline constexpr std::uint64_t kMaxIcsBytes = 64ull * 1024 * 1024;

struct IcsReadResult;

// Reads `icsText` (UTF-8) against the appointment file `handle` (index 0 is
// selected); `labels` is its time division, entry 0 "Thema". Writes nothing.
// report.error is set when the text is no iCalendar, the file cannot be
// read, or it lacks a time division or (without request.object) any
// object name; every component read has its line.
[[nodiscard]] IcsImportPlan planIcsImport(store::RecordAccess& access, int handle,
                                          const std::vector<std::string>& labels, const std::string& icsText,
                                          const IcsImportRequest& request);
// The same for a calendar read already (ics_read.h), so that a caller can
// plan against a file opened for reading before it opens it for writing.
[[nodiscard]] IcsImportPlan planIcsImport(store::RecordAccess& access, int handle,
                                          const std::vector<std::string>& labels, const IcsReadResult& read,
                                          const IcsImportRequest& request);

// The same for a calendar in a seekable stream (a file), read event by
// event: neither the text nor its events are held whole.
[[nodiscard]] IcsImportPlan planIcsImport(store::RecordAccess& access, int handle,
                                          const std::vector<std::string>& labels, std::istream& ics,
                                          const IcsImportRequest& request);

// Whether every record of the plan still finds the file as the plan found
// it: a new one's slot empty, a replaced one's old bytes in place. A plan
// made on a file opened for reading is written only when it holds.
[[nodiscard]] bool planStillHolds(store::RecordAccess& access, int handle, const IcsImportPlan& plan);

// Writes the plan without a flush between records, then flushes. On a failed
// write or flush every record written so far is taken back (deleted, or its
// old bytes written again) and flushed; report.error then tells what failed
// and whether the file is as it was. Returns the plan's report, completed.
[[nodiscard]] IcsImportReport writeIcsImport(store::RecordAccess& access, int handle, IcsImportPlan plan);

// planIcsImport, then writeIcsImport when the plan holds anything.
[[nodiscard]] IcsImportReport importIcs(store::RecordAccess& access, int handle,
                                        const std::vector<std::string>& labels, const std::string& icsText,
                                        const IcsImportRequest& request);
[[nodiscard]] IcsImportReport importIcs(store::RecordAccess& access, int handle,
                                        const std::vector<std::string>& labels, std::istream& ics,
                                        const IcsImportRequest& request);

// The message that refuses a character an appointment file cannot hold, as
// the entry dialog shows it.
[[nodiscard]] std::string unsupportedCharacterText(char32_t ch);

}  // namespace orbilo::appointments::ical
