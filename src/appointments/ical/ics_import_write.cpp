// Writing an import plan all or nothing. The store has no transactions: the
// records are written without a flush between them and flushed once; when a
// write or the flush fails, every record written so far is taken back (an
// added one deleted, a replaced one given its old bytes) and the store
// flushed again. What could not be taken back is named in the report.
#include <algorithm>
#include <string>
#include <vector>

#include "appointments/ical/ics_import.h"
#include "calendar/calendar_day.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"

namespace orbilo::appointments::ical {
namespace {

// Makes the stored record whose 29 key bytes and all bytes equal `rec` the
// store's current record (index 0); false when there is none.
bool positionOn(store::StoreOps& ops, int handle, const AppointmentRecord& rec) {
  if (ops.btSelect(handle, kPrimaryIndex) < 0) return false;
  AppointmentRecord found = rec;
  if (ops.btFind(handle, found.data()) != 1) return false;
  for (int steps = 0; steps < 100000; ++steps) {
    if (found == rec) return true;
    if (found.primaryKey() != rec.primaryKey()) return false;
    const std::int32_t before = ops.currentRecord(handle);
    if (ops.btNext(handle, found.data()) != 1 || ops.btStatus() == store::kStatusEnd ||
        ops.currentRecord(handle) == before)
      return false;
  }
  return false;
}

// Whether the store holds a record with rec's 29 key bytes (other than one
// of `removed`, which the plan deletes first).
bool keyTaken(store::StoreOps& ops, int handle, const AppointmentRecord& rec,
              const std::vector<const AppointmentRecord*>& removed) {
  if (ops.btSelect(handle, kPrimaryIndex) < 0) return true;
  AppointmentRecord found = rec;
  if (ops.btFind(handle, found.data()) != 1) return false;
  for (int steps = 0; steps < 100000; ++steps) {
    if (found.primaryKey() != rec.primaryKey()) return false;
    if (std::equal(found.primaryKeyBytes().begin(), found.primaryKeyBytes().end(),
                   rec.primaryKeyBytes().begin()) &&
        std::none_of(removed.begin(), removed.end(), [&](const AppointmentRecord* r) { return *r == found; }))
      return true;
    const std::int32_t before = ops.currentRecord(handle);
    if (ops.btNext(handle, found.data()) != 1 || ops.btStatus() == store::kStatusEnd ||
        ops.currentRecord(handle) == before)
      return false;
  }
  return true;
}

// Adds the record, overwrites the one it replaces, or deletes it.
bool writeOne(store::StoreOps& ops, int handle, const PlannedRecord& p) {
  if (p.removes) return positionOn(ops, handle, p.record) && ops.btDelete(handle) == 1;
  if (p.replaces) return positionOn(ops, handle, *p.old) && ops.btWrite(handle, p.record.data()) == 1;
  return ops.btAdd(handle, p.record.data()) == 1;
}

// Takes one record back; true when the store holds what it held before.
// Only the add that failed may never have happened: one the store accepted
// and no longer finds cannot count as taken back.
bool undoOne(store::StoreOps& ops, int handle, const PlannedRecord& p, bool accepted) {
  if (p.removes) return positionOn(ops, handle, p.record) || ops.btAdd(handle, p.record.data()) == 1;
  if (!positionOn(ops, handle, p.record)) return !p.replaces && !accepted;
  return p.replaces ? ops.btWrite(handle, p.old->data()) == 1 : ops.btDelete(handle) == 1;
}

// "29.12.1994" of a sort text.
std::string dateOf(const std::string& sort) {
  const auto day = calendar::CalendarDay::fromSortText(sort);
  return day ? day->dateText() : sort;
}

std::string where(const PlannedRecord& p) {
  const AppointmentRecord& r = p.record;
  std::string s = !r.primaryKey().empty() && r.primaryKey().front() == kFixedMarker
                      ? "fester Termin"
                      : dateOf(r.dateText()) + " " + r.timeText();
  return s + " \u201E" + r.textUtf8() + "\u201C";
}

// At most 20 items, one a line, and how many more there are.
std::string listed(const std::vector<std::string>& items) {
  constexpr std::size_t kShown = 20;
  std::string out;
  for (std::size_t i = 0; i < items.size() && i < kShown; ++i) out += "\n  " + items[i];
  if (items.size() > kShown) out += "\n  \u2026 und " + std::to_string(items.size() - kShown) + " weitere";
  return out;
}

// What the undo of a failed write left: nothing, records it could not take
// back (`left`), or a store that could not be flushed and so may show
// the first `written` records again after its repair.
std::string undoText(const std::vector<std::string>& left, bool flushed,
                     const std::deque<PlannedRecord>& records, std::size_t written) {
  if (left.empty() && flushed)
    return " Alles schon Geschriebene ist zurückgenommen; die Termindatei ist unverändert.";
  std::string out;
  if (!left.empty())
    out += " " + std::to_string(left.size()) +
           (left.size() == 1 ? " Datensatz ließ sich nicht zurücknehmen und steht noch in der Datei:"
                             : " Datensätze ließen sich nicht zurücknehmen und stehen noch in der Datei:") +
           listed(left);
  if (!flushed) {
    out +=
        "\nDie Termindatei ließ sich nicht sichern; sie ist als nicht ordentlich geschlossen "
        "markiert und wird beim nächsten Öffnen im Planer geprüft und repariert. Danach können "
        "diese Datensätze des Imports wieder in ihr stehen; prüfen Sie sie dort:";
    std::vector<std::string> all;
    for (std::size_t i = 0; i < written; ++i) all.push_back(where(records[i]));
    out += listed(all);
  }
  return out;
}

}  // namespace

bool planStillHolds(store::RecordAccess& access, int handle, const IcsImportPlan& plan) {
  store::StoreOps& ops = access.ops();
  std::vector<const AppointmentRecord*> removed;
  for (const PlannedRecord& p : plan.records)
    if (p.removes) removed.push_back(&p.record);
  return std::all_of(plan.records.begin(), plan.records.end(), [&](const PlannedRecord& p) {
    if (p.removes) return positionOn(ops, handle, p.record);
    return p.replaces ? p.old && positionOn(ops, handle, *p.old) : !keyTaken(ops, handle, p.record, removed);
  });
}

IcsImportReport writeIcsImport(store::RecordAccess& access, int handle, IcsImportPlan plan) {
  IcsImportReport report = std::move(plan.report);
  store::StoreOps& ops = access.ops();
  const std::deque<PlannedRecord>& records = plan.records;
  const std::size_t total = records.size();
  std::size_t done = 0;
  // No sync is wanted between the records: their appends go out in runs. A
  // failed run fails the add that wrote it, which the undo below handles;
  // ending the batch writes what is gathered, and a failure there fails the
  // sync after it.
  (void)ops.btBatchAppends(handle, true);
  while (done < total && writeOne(ops, handle, records[done])) ++done;
  (void)ops.btBatchAppends(handle, false);
  const std::size_t accepted = done;
  // A reader of the file kept the first change off: nothing was written.
  const std::string heldOff = done < total ? access.heldOffMessage(handle) : std::string();
  std::string failure;
  if (done < total) {
    failure = "Datensatz " + std::to_string(done + 1) + " von " + std::to_string(total) + ", " +
              where(records[done]);
    if (heldOff.empty()) ++done;  // the failed record may have been written in part
  } else if (ops.btSync(handle) == 1) {
    report.records = static_cast<int>(total);
    report.changed = total > 0;
    return report;
  } else {
    failure = "beim Sichern der Datei";
  }
  // Nothing to take back, and a flush would only wait for the reader again.
  if (!heldOff.empty() && done == 0) {
    report.error = heldOff;
    return report;
  }
  std::vector<std::string> left;
  for (std::size_t i = done; i-- > 0;)
    if (!undoOne(ops, handle, records[i], i < accepted)) left.push_back(where(records[i]));
  const bool flushed = ops.btSync(handle) == 1;
  // Without a flush the store stays marked; the planner's repair then
  // rebuilds it from the data file, where a slot the failed write left
  // behind can keep freed records in view. So every record is named.
  report.changed = !left.empty() || !flushed;
  report.error = heldOff.empty() ? "Der Import ist beim Schreiben gescheitert (" + failure + ")." : heldOff;
  report.error += undoText(left, flushed, records, done);
  return report;
}

}  // namespace orbilo::appointments::ical
