#pragma once
// The second step of planning an import: the records each event becomes,
// checked against what the file holds. A single appointment takes the slots
// its minutes cover on each of its days, a fixed appointment those of its
// one day, both by the time division's clip and round; a rule a fixed
// appointment cannot hold is planned occurrence by occurrence.
//
// A series (an event with a rule or dates) and the events that change one
// of its occurrences (RECURRENCE-ID, same UID) are planned together when
// the last event has been added: each changed occurrence leaves the series
// and is planned as the single appointment it now is, or as nothing when
// it is cancelled. Report lines keep the order of the input.

#include <map>
#include <string>
#include <vector>

#include "appointments/ical/ics_division.h"
#include "appointments/ical/ics_event.h"
#include "appointments/ical/ics_import.h"
#include "appointments/ical/ics_import_facts.h"
#include "records/appointments/record_keys.h"

namespace orbilo::appointments::ical {

class ImportPlanner {
 public:
  // Reads the object names of the file `handle`, whose index 0 is selected.
  ImportPlanner(store::RecordAccess& access, int handle, const std::vector<std::string>& labels,
                const IcsImportRequest& request);

  // The stored records the plan deletes first: their slots count as free.
  void remove(const std::vector<AppointmentRecord>& records);
  // The object names the file holds (those with a name).
  [[nodiscard]] const ObjectNames& names() const { return names_; }
  [[nodiscard]] bool divisionValid() const { return division_.valid(); }

  // Plans one component and adds its report line (a series' line is
  // filled in by take()); its records carry its UID.
  void add(const IcsEvent& e);
  // Plans the series held back and hands out the plan.
  [[nodiscard]] IcsImportPlan take();

 private:
  // One occurrence: its start and length in minutes.
  struct Occurrence {
    Moment start;
    long long minutes = 0;
  };
  // A series and its changed occurrences, with the indexes of their lines.
  struct Series {
    std::vector<std::pair<std::size_t, IcsEvent>> masters, changes;
  };
  // What a changed occurrence does to its series.
  struct Change {
    const IcsEvent* event = nullptr;
    std::optional<EventFacts> facts;  // nothing: cancelled or unusable
  };

  void planNow(const IcsEvent& e, ImportLine& line);
  void planSeries(Series& s);
  void planChange(const IcsEvent& change, const IcsEvent* master, const std::string& seriesLabel,
                  bool seriesCancelled, ImportLine& line);
  int planEvent(const IcsEvent& e, const EventFacts& f, ImportLine& line, const std::vector<Change>& changes);
  int single(const EventFacts& f, const Moment& start, long long minutes, ImportLine& line, bool reportRange);
  bool allDayRecords(const EventFacts& f, const Moment& start, const Moment& end, ImportLine& line,
                     bool reportRange, std::vector<AppointmentRecord>& recs);
  bool timedRecords(const EventFacts& f, const Moment& start, const Moment& end, ImportLine& line,
                    bool reportRange, std::vector<AppointmentRecord>& recs);
  void slotRecords(const EventFacts& f, Day d, const SlotCover& cover, const std::optional<Moment>& head,
                   ImportLine& line, std::vector<AppointmentRecord>& recs) const;
  std::optional<SlotCover> coverOn(Day d, const Moment& start, const Moment& end) const;
  int fixed(const IcsRule& r, const EventFacts& f, ImportLine& line);
  bool fixedSlots(const EventFacts& f, FixedRule& rule, ImportLine& line) const;
  Day fixedLastDay(const IcsRule& r, const EventFacts& f, ImportLine& line) const;
  int fixedRecord(const EventFacts& f, const FixedRule& rule, ImportLine& line);
  int expanded(const IcsEvent& e, const EventFacts& f, ImportLine& line, const std::vector<Change>& changes);
  std::uint32_t alarmWordFor(const EventFacts& f, const Moment& start,
                             std::vector<std::string>& reasons) const;
  [[nodiscard]] bool inRange(Day d) const;
  bool dayUsable(Day d, ImportLine& line, bool reportRange) const;
  AppointmentRecord datedRecord(Day day, int object, int slot, int priority, const std::string& text,
                                bool note, std::uint32_t alarm) const;
  bool stored(const AppointmentRecord& rec, AppointmentRecord& found);
  bool place(const std::vector<AppointmentRecord>& recs, ImportLine& line);
  bool placeOne(const AppointmentRecord& rec, ImportLine& line, std::vector<PlannedRecord>& out, bool& any);
  [[nodiscard]] std::string outsideDivision() const;

  store::RecordAccess& access_;
  int handle_;
  const IcsImportRequest& request_;
  TimeDivision division_;
  ObjectNames names_;
  std::map<std::string, std::size_t> plannedKeys_;
  std::vector<AppointmentRecord> removed_;
  std::map<std::string, Series> series_;  // by UID
  std::vector<std::string> seriesOrder_;
  IcsImportPlan plan_;
};

}  // namespace orbilo::appointments::ical
