/*
 * Matches calendar events against an appointment file's stored records, so that file events can
 * take over UIDs the calendar already uses. adoptCalendarEvents first reads the records into a
 * FileRecords index; match then plans one calendar event as an import and compares the planned
 * records with the stored ones by key. The resulting candidates are ranked and handed out in that
 * order, no file event twice. File events travel as indexes into `events`, so that vector and the
 * parallel `knownUids` must keep the same order. The plans serve only the comparison; none is
 * carried out here.
 */
#include "appointments/sync/sync_adopt.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <tuple>

#include "appointments/ical/ics_import.h"
#include "appointments/ical/ics_import_plan.h"
#include "appointments/sync/sync_files.h"
#include "appointments/sync/sync_identity.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "records/appointments/record_kinds.h"

namespace orbilo::appointments::sync {
namespace {

using ical::IcsEvent;

// An event longer than this is planned against the whole file.
constexpr int kLongestDays = 400;

bool isSeries(const std::vector<IcsEvent>& events) {
  return std::any_of(events.begin(), events.end(),
                     [](const IcsEvent& e) { return e.rule || e.hasDates || e.recurrenceId; });
}

// The file's events' stored records, found by key and by day.
class FileRecords {
 public:
  FileRecords(SyncFile& file, const std::vector<IcsEvent>& events) {
    for (std::size_t e = 0; e < events.size(); ++e)
      for (const std::string& key : events[e].recordKeys) {
        auto rec = storedRecord(file.access, file.handle, key);
        // An event with such a key cannot be adopted: match asks for all of the event's keys, and
        // eventOf does not know this one.
        if (!rec) continue;
        records_[e].push_back(*rec);
        all_.push_back(*rec);
        eventOf_[key] = e;
        // Comes after the push_backs, so that records_ and all_ keep the record as stored and only
        // cleaned_ gets the cleared copy that match compares.
        clearUnsetFields(*rec, recordKindOf(*rec));
        cleaned_.emplace(key, *rec);
        // A dated key starts with eight bytes of day text, which near looks up with sortText(). A
        // fixed record's key starts with the marker instead and stays out of this index.
        const auto bytes = unhex(key);
        if (bytes && bytes->size() >= 8 && bytes->front() != kFixedMarker)
          byDay_[bytes->substr(0, 8)].insert(e);
      }
  }

  // The records the calendar event `events` may be made into: those of
  // the file's events on its days (a day either side), all for a series.
  [[nodiscard]] std::vector<AppointmentRecord> near(const std::vector<IcsEvent>& events) const {
    if (isSeries(events)) return all_;
    std::set<std::size_t> found;
    for (const IcsEvent& e : events) {
      if (e.end.day - e.start.day > std::chrono::days(kLongestDays)) return all_;
      for (ical::Day d = e.start.day - std::chrono::days(1); d <= e.end.day + std::chrono::days(1);
           d += std::chrono::days(1))
        if (const auto it = byDay_.find(ical::calendarDayOf(d).sortText()); it != byDay_.end())
          found.insert(it->second.begin(), it->second.end());
    }
    // Whole events go out, with their records on other days too; the set keeps an event found on
    // two days from coming twice.
    std::vector<AppointmentRecord> out;
    for (std::size_t e : found)
      if (const auto it = records_.find(e); it != records_.end())
        out.insert(out.end(), it->second.begin(), it->second.end());
    return out;
  }

  [[nodiscard]] const std::size_t* eventOf(const std::string& key) const {
    const auto it = eventOf_.find(key);
    return it == eventOf_.end() ? nullptr : &it->second;
  }
  [[nodiscard]] const AppointmentRecord& cleaned(const std::string& key) const { return cleaned_.at(key); }

 private:
  std::vector<AppointmentRecord> all_;
  std::map<std::size_t, std::vector<AppointmentRecord>> records_;
  std::map<std::string, std::size_t> eventOf_;
  std::map<std::string, AppointmentRecord> cleaned_;
  std::map<std::string, std::set<std::size_t>> byDay_;
};

struct Candidate {
  Adoption adoption;
  bool known = false;
};

// What the import would make of the calendar event, laid over the file's
// events: nothing when it needs a record no file event has or leaves one
// of their records out.
std::optional<Candidate> match(SyncFile& file, const FileRecords& records,
                               const std::vector<IcsEvent>& events, const std::vector<std::string>& knownUids,
                               const std::string& uid, const std::vector<IcsEvent>& item) {
  ical::IcsImportRequest request;
  request.object = file.object;
  (void)file.access.select(file.handle, kPrimaryIndex);
  ical::ImportPlanner planner(file.access, file.handle, file.labels, request);
  // Their own slots count as free, so the plan shows the records the
  // calendar's version takes rather than stopping at them.
  planner.remove(records.near(item));
  for (IcsEvent e : item) {
    e.uid = uid;
    planner.add(e);
  }
  const ical::IcsImportPlan plan = planner.take();
  Candidate c{{uid, {}, true}, false};
  std::set<std::string> keys;
  std::set<std::size_t> matched;
  for (const ical::PlannedRecord& r : plan.records) {
    if (r.removes) continue;
    const std::string key = recordKeyHex(r.record);
    const std::size_t* e = records.eventOf(key);
    // One planned record in a slot the file does not hold rules the match out, while other
    // contents in a known slot only clear `same`.
    if (!e) return std::nullopt;
    keys.insert(key);
    matched.insert(*e);
    c.adoption.same = c.adoption.same && records.cleaned(key) == r.record;
  }
  if (matched.empty()) return std::nullopt;
  // The other direction: if file event 0 holds keys A and B, a plan of A alone is refused. A plan
  // of A and B also matches two events that hold one key each.
  for (std::size_t e : matched) {
    for (const std::string& key : events[e].recordKeys)
      if (!keys.count(key)) return std::nullopt;
    c.known = c.known || knownUids[e] == uid;
    c.adoption.events.push_back(e);
  }
  return c;
}

}  // namespace

std::vector<Adoption> adoptCalendarEvents(
    SyncFile& file, const std::vector<IcsEvent>& events, const std::vector<std::string>& knownUids,
    const std::map<std::string, const std::vector<IcsEvent>*>& calendar) {
  const FileRecords records(file, events);
  std::vector<Candidate> candidates;
  for (const auto& [uid, item] : calendar)
    if (item && !item->empty())
      if (auto c = match(file, records, events, knownUids, uid, *item)) candidates.push_back(std::move(*c));
  // false sorts before true, hence the negations: a known UID with other contents (false, true)
  // comes before an unknown exact match (true, false). The UIDs are map keys and so differ, which
  // settles the remaining ties.
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return std::make_tuple(!a.known, !a.adoption.same, a.adoption.uid) <
           std::make_tuple(!b.known, !b.adoption.same, b.adoption.uid);
  });
  std::vector<Adoption> out;
  std::vector<bool> given(events.size(), false);
  for (Candidate& c : candidates) {
    // Adopted whole or not at all: if events 0 and 1 are wanted and 0 is given, 1 stays free for a
    // later candidate.
    if (std::any_of(c.adoption.events.begin(), c.adoption.events.end(),
                    [&](std::size_t e) { return given[e]; }))
      continue;
    for (std::size_t e : c.adoption.events) given[e] = true;
    out.push_back(std::move(c.adoption));
  }
  return out;
}

}  // namespace orbilo::appointments::sync
