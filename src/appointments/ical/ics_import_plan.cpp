/*
 * Plans which appointment records an import writes, and gives every event a report line saying
 * what became of it. add plans a plain event at once but holds back events of a series by UID,
 * because a changed occurrence may come before or after its series; take plans those and hands the
 * plan out. planEvent chooses between single appointments, one fixed record and an expanded
 * series, and all three end in place, which checks records against the plan so far and the stored
 * file. Records to be removed have to be announced through remove before events are added, since
 * stored treats them as gone.
 */
#include "appointments/ical/ics_import_plan.h"

#include <algorithm>
#include <set>

#include "appointments/ical/ics_import_reasons.h"
#include "appointments/ical/ics_read.h"
#include "calendar/clock_text.h"
#include "records/appointments/alarm_word.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "records/appointments/record_kinds.h"
#include "store/access/record_walk.h"

namespace orbilo::appointments::ical {
namespace {

namespace chr = std::chrono;

constexpr int kMaxEventDays = 366;  // days one event may span
constexpr int kMaxDaysBefore = 7;   // what the alarm word holds

// The raw key bytes index plannedKeys_, so two records clash within the import exactly when these
// bytes are equal.
std::string keyOf(const AppointmentRecord& rec) {
  return std::string(rec.primaryKeyBytes().begin(), rec.primaryKeyBytes().end());
}

std::string where(const AppointmentRecord& rec) {
  const auto kind = recordKindOf(rec);
  if (kind == RecordKind::Fixed) return "fester Termin";
  const auto day = calendar::CalendarDay::fromSortText(rec.dateText());
  std::string s = (day ? day->dateText() : rec.dateText()) + " " + rec.timeText();
  if (kind == RecordKind::Note) s += " (Notiz)";
  return s;
}

// Whether the rule fits a fixed appointment; why not, when it does not.
bool fixedShape(const IcsRule& r, const EventFacts& f, std::string& why) {
  // A plain daily rule is the same as a weekly one on all seven weekdays, so it fits too; every
  // second day does not.
  const bool daily = r.frequency == IcsRule::Frequency::Daily && r.interval == 1 && r.weekdays == 0;
  // Leaves `why` empty, as the positioned days below do; planEvent then gives the general reason
  // for expanding.
  if (r.frequency != IcsRule::Frequency::Weekly && !daily) return false;
  if (r.rules > 1) {
    why = reason::kSeveralRules;
    return false;
  }
  if (r.interval < 1 || r.interval > 4) {
    why = reason::weeksApart(r.interval);
    return false;
  }
  if (r.otherParts) {
    why = reason::kRuleParts;
    return false;
  }
  if (r.positionedDays) return false;
  // With an interval above 1 it matters where a week begins: it decides which days share a week,
  // and so which weeks are left out. At interval 1 no week is skipped.
  if (r.interval > 1 && !r.weeksFromMonday) {
    why = reason::kWeekStart;
    return false;
  }
  // An end at 00:00 of the next day still counts as one day: 22:00 to 24:00 fits, 22:00 to 00:30
  // does not.
  const bool oneDay =
      f.end.day == f.start.day || (f.end.day == f.start.day + chr::days(1) && f.end.minute == 0);
  if (!f.allDay && !oneDay) {
    why = reason::kOverMidnight;
    return false;
  }
  if (f.allDay && f.end.day != f.start.day + chr::days(1)) {
    why = reason::kAllDaySeveral;
    return false;
  }
  if (!r.steadyInBerlin) {
    why = reason::kZoneShift;
    return false;
  }
  return true;
}

// The occurrences: the rule's (or DTSTART) and the RDATEs, in time
// order, each start once, without the EXDATEs.
template <typename Occurrence>
std::vector<Occurrence> occurrencesOf(const IcsEvent& e) {
  const long long length = e.end.total() - e.start.total();
  std::vector<Occurrence> all;
  // Without a rule the event's own start is the first occurrence, and the extra dates join it.
  for (const Moment& m : e.rule ? e.rule->occurrences : std::vector<Moment>{e.start})
    all.push_back({m, length});
  for (const Moment& m : e.extraDates) all.push_back({m, length});
  for (const IcsPeriod& p : e.extraPeriods) all.push_back({p.start, p.minutes});
  const auto total = [](const Occurrence& o) { return o.start.total(); };
  // The sort is stable and unique keeps the first of equals, so when a period begins at the same
  // minute as a regular occurrence, the regular one and its length stay.
  std::stable_sort(all.begin(), all.end(),
                   [&](const Occurrence& a, const Occurrence& b) { return total(a) < total(b); });
  all.erase(std::unique(all.begin(), all.end(),
                        [&](const Occurrence& a, const Occurrence& b) { return total(a) == total(b); }),
            all.end());
  std::set<long long> excluded;
  for (const Moment& m : e.excludedDates) excluded.insert(m.total());
  // Exclusion comes last, so an EXDATE also takes out an occurrence that an RDATE added.
  std::erase_if(all, [&](const Occurrence& o) { return excluded.count(total(o)) > 0; });
  return all;
}

// Whether the changed occurrence `change` stands for the occurrence at `start`.
bool replaces(const IcsEvent& change, const Moment& start) {
  // Needs change.recurrenceId to be set; add puts only such events among the changes. A date
  // without a time matches any occurrence starting that day.
  return change.recurrenceIdIsDate ? change.recurrenceId->day == start.day
                                   : change.recurrenceId->total() == start.total();
}

std::string whenOf(const IcsEvent& change) {
  const Moment& m = *change.recurrenceId;
  return calendarDayOf(m.day).dateText() +
         (change.recurrenceIdIsDate ? std::string() : " " + calendar::clockText(m.minute));
}

// The records an event adds carry its UID, whichever way its planning
// returns.
struct UidTag {
  IcsImportPlan& plan;
  std::size_t from;
  const std::string& uid;
  // Remembers how many records the plan holds now; whatever is appended after that belongs to this
  // event. The UID is held by reference and must outlive the tag.
  UidTag(IcsImportPlan& p, const std::string& u) : plan(p), from(p.records.size()), uid(u) {}
  UidTag(const UidTag&) = delete;
  UidTag& operator=(const UidTag&) = delete;
  ~UidTag() {
    for (std::size_t i = from; i < plan.records.size(); ++i) plan.records[i].uid = uid;
  }
};

void finishLine(ImportLine& line, int written) {
  // Nothing written means skipped, also when the reason is merely that the same appointment is
  // there already.
  if (written == 0)
    line.outcome = ImportOutcome::Skipped;
  else if (!line.reasons.empty())
    line.outcome = ImportOutcome::Adjusted;
  else
    line.outcome = ImportOutcome::Imported;
}

}  // namespace

ImportPlanner::ImportPlanner(store::RecordAccess& access, int handle, const std::vector<std::string>& labels,
                             const IcsImportRequest& request)
    : access_(access), handle_(handle), request_(request), division_(labels) {
  AppointmentRecord probe;
  for (int o = kFirstObject; o <= kLastObject; ++o) {
    // Cleared each time, so no object is given the name read for the one before it.
    probe.clear();
    probe.setPrimaryKey(objectNameKey(o));
    if (access_.recRead(handle_, probe.data()) == 1 && !probe.textUtf8().empty())
      names_[o] = probe.textUtf8();
  }
}

void ImportPlanner::remove(const std::vector<AppointmentRecord>& records) {
  std::size_t added = 0;
  for (const AppointmentRecord& rec : records) {
    // A record announced twice is planned for removal once.
    if (std::find(removed_.begin(), removed_.end(), rec) != removed_.end()) continue;
    removed_.push_back(rec);
    // Removals go to the front, so they stand before every record to be written.
    plan_.records.push_front({rec, false, {}, true, {}});
    ++added;
  }
  // Pushing to the front moves all planned records back, so their stored positions must follow:
  // after two removals, index 0 becomes 2.
  for (auto& [key, index] : plannedKeys_) index += added;
}

void ImportPlanner::add(const IcsEvent& e) {
  plan_.report.lines.emplace_back();
  // The line is made right away, even for an event planned only in take, so the report keeps the
  // order of the calls. The index is kept since later events add further lines.
  const std::size_t at = plan_.report.lines.size() - 1;
  // Without a UID a changed occurrence cannot be matched to its series, so such an event is
  // planned at once, by itself.
  const bool series = e.kind == IcsKind::Event && !e.outsideCalendar && !e.uid.empty() &&
                      (e.recurrenceId || e.rule || e.hasDates);
  if (!series) {
    planNow(e, plan_.report.lines[at]);
    return;
  }
  const auto [it, fresh] = series_.try_emplace(e.uid);
  // Remembers the order in which UIDs first appeared; take follows it, so earlier series get
  // contested slots first.
  if (fresh) seriesOrder_.push_back(e.uid);
  (e.recurrenceId ? it->second.changes : it->second.masters).emplace_back(at, e);
}

IcsImportPlan ImportPlanner::take() {
  // Series are planned after all plain events, so a series that meets a slot taken by a plain
  // event is the one that gives way.
  for (const std::string& uid : seriesOrder_) planSeries(series_[uid]);
  series_.clear();
  seriesOrder_.clear();
  return std::move(plan_);
}

void ImportPlanner::planNow(const IcsEvent& e, ImportLine& line) {
  const UidTag tag(plan_, e.uid);
  EventFacts f;
  if (!factsOf(e, names_, request_, f, line)) {
    line.outcome = ImportOutcome::Skipped;
    return;
  }
  // The notes become the first reasons; planEvent appends its own after them.
  line.reasons = f.notes;
  const int written = planEvent(e, f, line, {});
  line.event = f.label;
  finishLine(line, written);
}

void ImportPlanner::planSeries(Series& s) {
  // The first series event accepted under this UID; the changed occurrences are reported against
  // it.
  const IcsEvent* master = nullptr;
  bool cancelled = false;
  std::string label;
  for (auto& [at, e] : s.masters) {
    const UidTag tag(plan_, e.uid);
    ImportLine& line = plan_.report.lines[at];
    EventFacts f;
    if (!factsOf(e, names_, request_, f, line)) {
      line.outcome = ImportOutcome::Skipped;
      cancelled = cancelled || e.notes.cancelled;
      continue;
    }
    std::vector<Change> changes;
    for (const auto& [changeAt, c] : s.changes) {
      // Facts stay empty when the change itself is refused, as a cancelled one is. Its reasons are
      // thrown away here because planChange works them out again for the change's own line.
      Change change{&c, std::nullopt};
      EventFacts cf;
      ImportLine ignored;
      if (factsOf(c, names_, request_, cf, ignored)) change.facts = cf;
      changes.push_back(std::move(change));
    }
    line.reasons = f.notes;
    // The series comes before its changes, and it leaves out the occurrences they replace, so a
    // change kept in the same slot finds it free of its own series.
    const int written = planEvent(e, f, line, changes);
    line.event = f.label;
    finishLine(line, written);
    if (!master) {
      master = &e;
      label = quoted(e.summary);
    }
  }
  // The series counts as cancelled only if no event of it was accepted; one accepted event is
  // enough to keep the changes.
  for (auto& [at, c] : s.changes) planChange(c, master, label, cancelled && !master, plan_.report.lines[at]);
}

// A changed occurrence, by itself: its own single appointment.
void ImportPlanner::planChange(const IcsEvent& change, const IcsEvent* master, const std::string& seriesLabel,
                               bool seriesCancelled, ImportLine& line) {
  const UidTag tag(plan_, change.uid);
  EventFacts f;
  if (!factsOf(change, names_, request_, f, line)) {
    // factsOf refuses a cancelled event with a general reason; here the line says instead which
    // occurrence of which series falls away.
    if (change.notes.cancelled && master)
      line.reasons = {reason::cancelledOccurrence(seriesLabel, whenOf(change))};
    line.outcome = ImportOutcome::Skipped;
    return;
  }
  if (seriesCancelled) {
    line.event = f.label;
    line.reasons = {std::string(reason::kSeriesCancelled)};
    line.outcome = ImportOutcome::Skipped;
    return;
  }
  line.reasons = {master ? reason::changedOccurrence(seriesLabel, whenOf(change))
                         : std::string(reason::kSeriesMissing)};
  if (master && change.thisAndFuture) line.reasons.emplace_back(reason::kAndLater);
  line.reasons.insert(line.reasons.end(), f.notes.begin(), f.notes.end());
  // A changed occurrence has its own start and length, so it is planned like a plain event even if
  // its day is far from the original one.
  const int written = single(f, f.start, f.end.total() - f.start.total(), line, true);
  line.event = f.label;
  finishLine(line, written);
}

// The occurrences planned.
int ImportPlanner::planEvent(const IcsEvent& e, const EventFacts& f, ImportLine& line,
                             const std::vector<Change>& changes) {
  const long long length = f.end.total() - f.start.total();
  if (!e.rule && !e.hasDates && changes.empty()) return single(f, f.start, length, line, true);
  std::string why;
  // Extra or excluded dates and changed occurrences have no place in a fixed record, so fixedShape
  // is asked only when the rule stands alone.
  if (e.rule && !e.hasDates && changes.empty() && fixedShape(*e.rule, f, why)) return fixed(*e.rule, f, line);
  if (!changes.empty())
    line.reasons.emplace_back(reason::kSeriesWithChanges);
  else if (e.rule)
    line.reasons.push_back(why.empty() ? std::string(reason::kExpanded) : why);
  return expanded(e, f, line, changes);
}

// ---- single appointments -----------------------------------------------------

// One occurrence starting at `start` (its length that of the event). All
// its records, or none when one of them meets an occupied slot.
// `reportRange`: a day outside the import's range is named (an expanded
// series counts those days itself).
int ImportPlanner::single(const EventFacts& f, const Moment& start, long long minutes, ImportLine& line,
                          bool reportRange) {
  const Moment end = Moment::of(start.total() + minutes);
  // Timed events need the day's slots; all-day ones are kept as topics in slot 0 and do without
  // them.
  if (!f.allDay && !division_.valid()) {
    line.reasons.emplace_back(reason::kNoDivision);
    return 0;
  }
  // Checked before any record is built, which bounds the day loops below.
  if ((end.day - start.day).count() > kMaxEventDays) {
    line.reasons.emplace_back(reason::kTooLong);
    return 0;
  }
  std::vector<AppointmentRecord> recs;
  const bool ok = f.allDay ? allDayRecords(f, start, end, line, reportRange, recs)
                           : timedRecords(f, start, end, line, reportRange, recs);
  // An occurrence counts as 1 however many records it takes, so the report counts appointments and
  // not slots.
  return ok && !recs.empty() && place(recs, line) ? 1 : 0;
}

bool ImportPlanner::allDayRecords(const EventFacts& f, const Moment& start, const Moment& end,
                                  ImportLine& line, bool reportRange, std::vector<AppointmentRecord>& recs) {
  const auto days = (end.day - start.day).count();
  if (days > 1) line.reasons.push_back(reason::topicPerDay(days));
  bool first = true;
  // The end day is not included: from the 3rd to the 5th gives records on the 3rd and the 4th.
  for (Day d = start.day; d < end.day; d += chr::days(1)) {
    if (!dayUsable(d, line, reportRange)) continue;
    if (!f.summary.empty())
      recs.push_back(datedRecord(d, f.object, 0, 0, f.summary, false,
                                 first ? alarmWordFor(f, {d, 0}, line.reasons) : 0));
    if (first && !f.note.empty()) recs.push_back(datedRecord(d, f.object, 0, 0, f.note, true, 0));
    // Reached only for a usable day, so the note and the alarm go to the first day that lies
    // within the range.
    first = false;
  }
  return true;
}

// The slots that day `d` of an occurrence [start, end) covers.
std::optional<SlotCover> ImportPlanner::coverOn(Day d, const Moment& start, const Moment& end) const {
  // An event from 22:00 to 03:00 the next day covers minutes 1320 to 1440 on the first day and 0
  // to 180 on the second; days in between are covered whole.
  const int from = d == start.day ? start.minute : 0;
  int to = d == end.day ? end.minute : 1440;
  if (to == from) to = from + 1;  // a moment: the slot holding it
  return division_.cover(from, to);
}

bool ImportPlanner::timedRecords(const EventFacts& f, const Moment& start, const Moment& end,
                                 ImportLine& line, bool reportRange, std::vector<AppointmentRecord>& recs) {
  bool first = true, clipped = false, rounded = false;
  for (Day d = start.day; d <= end.day; d += chr::days(1)) {
    // Without this, an event ending at 00:00 would take the first slot of a day it never reaches.
    // The test on the start day keeps an event that starts and ends at that same midnight.
    if (d == end.day && d != start.day && end.minute == 0) break;  // ends at midnight
    const auto cover = coverOn(d, start, end);
    // A day on which no slot is covered counts as clipped too; if no record results at all, the
    // reason becomes the bounds of the division.
    clipped = clipped || !cover || cover->clipped;
    if (!cover || !dayUsable(d, line, reportRange)) continue;
    rounded = rounded || cover->rounded;
    slotRecords(f, d, *cover, first ? std::optional<Moment>(start) : std::nullopt, line, recs);
    first = false;
  }
  if (recs.empty() && clipped) line.reasons.push_back(outsideDivision());
  if (recs.empty()) return false;
  if (clipped) addOnce(line.reasons, reason::kClipped);
  if (rounded) addOnce(line.reasons, reason::kRounded);
  return true;
}

// The records of the covered slots of day `d`; the first slot of the
// event's first day (`head`, the event's start) carries its alarm and note.
void ImportPlanner::slotRecords(const EventFacts& f, Day d, const SlotCover& cover,
                                const std::optional<Moment>& head, ImportLine& line,
                                std::vector<AppointmentRecord>& recs) const {
  // Every covered slot gets a record of its own with the same summary, so an event over three
  // slots makes three records.
  for (int s = cover.firstSlot; s <= cover.lastSlot; ++s) {
    const bool first = head && s == cover.firstSlot;
    if (!f.summary.empty())
      recs.push_back(datedRecord(d, f.object, s, f.priority, f.summary, false,
                                 first ? alarmWordFor(f, *head, line.reasons) : 0));
    if (first && !f.note.empty())
      recs.push_back(datedRecord(d, f.object, s, f.priority + kNotePriorityOffset, f.note, true, 0));
  }
}

std::string ImportPlanner::outsideDivision() const {
  return reason::outsideDivision(calendar::clockText(division_.first()),
                                 calendar::clockText(division_.end()));
}

// ---- fixed appointments ------------------------------------------------------

int ImportPlanner::fixed(const IcsRule& r, const EventFacts& f, ImportLine& line) {
  FixedRule rule;
  rule.objectCode = f.allObjects ? kAllObjects : f.object;
  rule.periodWeeks = r.interval;
  // 0x7F sets the bits of all seven weekdays.
  rule.weekdayMask = r.frequency == IcsRule::Frequency::Daily ? std::uint8_t{0x7F} : r.weekdays;
  // A weekly rule that names no day repeats on the weekday of its start: weekday() 2 gives 1 << 2,
  // a mask of 4.
  if (rule.weekdayMask == 0)
    rule.weekdayMask = static_cast<std::uint8_t>(1u << calendarDayOf(f.start.day).weekday());
  rule.firstDay = calendarDayOf(f.start.day).sortText();
  const Day last = fixedLastDay(r, f, line);
  // Comes before the range check and before the day is turned into rule.lastDay, so a rule
  // reaching beyond the supported years is refused whole.
  if (!calendarDayOf(f.start.day).inRange() || !calendarDayOf(last).inRange()) {
    line.reasons.emplace_back(reason::kOutsideYears);
    return 0;
  }
  // Refused only when it lies wholly outside the range; a rule that overlaps it is taken with its
  // full duration, not trimmed. An empty bound is open.
  if ((!request_.toDay.empty() && rule.firstDay > request_.toDay) ||
      (!request_.fromDay.empty() && calendarDayOf(last).sortText() < request_.fromDay)) {
    line.reasons.emplace_back(reason::kOutsideRange);
    return 0;
  }
  if (last <= f.start.day)  // one occurrence: a plain appointment
    return single(f, f.start, f.end.total() - f.start.total(), line,
                  true);  // one occurrence: a plain appointment
  rule.lastDay = calendarDayOf(last).sortText();
  // Fills in the slots of the rule, which fixedRecord needs for the key, the time text and the
  // alarm.
  if (!fixedSlots(f, rule, line)) return 0;
  return fixedRecord(f, rule, line);
}

Day ImportPlanner::fixedLastDay(const IcsRule& r, const EventFacts& f, ImportLine& line) const {
  // With a start at 09:00, an UNTIL of the 10th at 08:00 makes the 9th the last day; at 09:00 or
  // later it is the 10th.
  if (r.until) {
    // An UNTIL before the start's time of day ends the day before.
    const bool early = !r.untilIsDate && !f.allDay && r.until->minute < f.start.minute;
    return early ? r.until->day - chr::days(1) : r.until->day;
  }
  // Without a counted last day the start day is returned, and fixed then plans a plain
  // appointment.
  if (r.count > 0) return r.lastCountedDay.value_or(f.start.day);
  // A rule with neither UNTIL nor COUNT still needs a last day in the record, so one is chosen and
  // named in the report.
  const Day last = r.openEndDay.value_or(f.start.day + chr::days(kDaysOfEndlessRule));
  line.reasons.push_back(reason::endless(calendarDayOf(last).dateText()));
  return last;
}

bool ImportPlanner::fixedSlots(const EventFacts& f, FixedRule& rule, ImportLine& line) const {
  if (f.allDay) {
    // Slot 0 stands for the whole day, the same slot the dated topics use.
    rule.firstSlot = rule.lastSlot = 0;
    return true;
  }
  if (!division_.valid()) {
    line.reasons.emplace_back(reason::kNoDivision);
    return false;
  }
  // fixedShape let only events within one day through, so the cover of the start day is the cover
  // of the whole event.
  const auto cover = coverOn(f.start.day, f.start, f.end);
  if (!cover) {
    line.reasons.push_back(outsideDivision());
    return false;
  }
  if (cover->clipped) line.reasons.emplace_back(reason::kClipped);
  rule.firstSlot = cover->firstSlot;
  rule.lastSlot = cover->lastSlot;
  if (cover->rounded) line.reasons.emplace_back(reason::kRounded);
  return true;
}

int ImportPlanner::fixedRecord(const EventFacts& f, const FixedRule& rule, ImportLine& line) {
  // A fixed appointment holds one text: the summary, or the note when there is no summary. If both
  // exist the note is left out, with a reason.
  std::string text = f.summary.empty() ? f.note : f.summary;
  if (text.size() > kFixedTextLimit) {
    text.resize(kFixedTextLimit);
    line.reasons.emplace_back(reason::kFixedTextCut);
  }
  if (!f.summary.empty() && !f.note.empty()) line.reasons.emplace_back(reason::kFixedNote);
  AppointmentRecord rec;
  buildFixedKey(rec, rule);
  rec.setTimeText(division_.label(rule.firstSlot));
  (void)rec.setText(text);  // cut above
  // The alarm counts from the beginning of the first slot: for a slot starting at 09:00, a warning
  // of 15 minutes rings at 08:45. fixedSlots has set the slot from a cover, so its start exists.
  const Moment firstStart{f.start.day, f.allDay ? 0 : *division_.start(rule.firstSlot)};
  rec.setAlarmWord(alarmWordFor(f, firstStart, line.reasons));
  clearUnsetFields(rec, RecordKind::Fixed);
  return place({rec}, line) ? 1 : 0;
}

// ---- expanded rules ----------------------------------------------------------

int ImportPlanner::expanded(const IcsEvent& e, const EventFacts& f, ImportLine& line,
                            const std::vector<Change>& changes) {
  // The open end is named only when the request sets no last day of its own.
  if (e.rule && e.rule->openEndDay && !dayOfSortText(request_.toDay))
    line.reasons.push_back(reason::endless(calendarDayOf(*e.rule->openEndDay).dateText()));
  if (e.rule && e.rule->moreOccurrences) line.reasons.emplace_back(reason::kManyOccurrences);
  if (e.rule && e.rule->cutShort) line.reasons.push_back(reason::fineRuleCut(kFineSteps));
  const std::vector<Occurrence> all = occurrencesOf<Occurrence>(e);
  if (all.empty())
    line.reasons.emplace_back(e.rule && e.rule->none ? reason::kNoOccurrence : reason::kOutsideRange);
  int taken = 0, outside = 0, refused = 0, changed = 0, cancelled = 0;
  for (const Occurrence& o : all) {
    // A changed occurrence is planned by itself; one that changes all
    // later ones (RANGE=THISANDFUTURE) gives them its facts and its shift.
    const Change* exact = nullptr;
    // Of several changes that reach forward, the latest one before this occurrence counts, so a
    // later change takes over from an earlier one.
    const Change* later = nullptr;
    for (const Change& c : changes) {
      if (replaces(*c.event, o.start))
        exact = &c;
      else if (c.event->thisAndFuture && o.start.total() > c.event->recurrenceId->total() &&
               (!later || later->event->recurrenceId->total() < c.event->recurrenceId->total()))
        later = &c;
    }
    if (exact) {
      (exact->event->notes.cancelled ? cancelled : changed)++;
      // Only counted here; planChange writes the appointment or reports the cancellation on the
      // line of the change.
      continue;
    }
    const EventFacts* facts = &f;
    Moment start = o.start;
    long long minutes = o.minutes;
    if (later) {
      // No facts means the change was refused: this occurrence shares its fate and is counted as
      // cancelled or refused, not planned at the old time.
      if (!later->facts) {
        (later->event->notes.cancelled ? cancelled : refused)++;
        continue;
      }
      facts = &*later->facts;
      // Moved by as much as the change moved its own occurrence: if 10:00 on the 8th became 11:30,
      // that is 90 minutes, and 10:00 on the 15th becomes 11:30 as well.
      start = Moment::of(o.start.total() + later->facts->start.total() - later->event->recurrenceId->total());
      minutes = later->facts->end.total() - later->facts->start.total();
    }
    // Tested after the shift, so the day the occurrence really falls on decides.
    if (!inRange(start.day)) {
      ++outside;
      continue;
    }
    // A line of its own for each occurrence, so a reason that comes up fifty times reaches the
    // series once.
    ImportLine occurrence;
    (single(*facts, start, minutes, occurrence, false) ? taken : refused)++;
    // What became of each occurrence, said once for the series.
    for (const std::string& why : occurrence.reasons) addOnce(line.reasons, why);
  }
  if (e.rule || !changes.empty()) line.reasons.push_back(reason::created(taken));
  if (changed > 0) line.reasons.push_back(reason::changedCount(changed));
  if (cancelled > 0) line.reasons.push_back(reason::cancelledCount(cancelled));
  if (outside > 0) line.reasons.push_back(reason::outsideRangeCount(outside));
  if (refused > 0) line.reasons.push_back(reason::refusedCount(refused));
  return taken;
}

// ---- records -----------------------------------------------------------------

// The alarm word for an appointment beginning at `start`; 0 with a reason
// when the word cannot hold the trigger.
std::uint32_t ImportPlanner::alarmWordFor(const EventFacts& f, const Moment& start,
                                          std::vector<std::string>& reasons) const {
  if (!f.alarm) return 0;
  // Counting in total minutes carries over midnight: a start at 00:30 with 60 minutes of warning
  // gives 23:30, one day before, minute 1410.
  const Moment at = Moment::of(start.total() - f.alarm->before);
  const long long daysBefore = (start.day - at.day).count();
  // A negative value means a trigger after the start. Either way the appointment is still planned,
  // only without an alarm.
  if (f.alarm->before < 0 || daysBefore > kMaxDaysBefore) {
    addOnce(reasons, f.alarm->before < 0 ? reason::kAlarmAfterStart : reason::kAlarmTooEarly);
    return 0;
  }
  if (f.alarm->adjustedInterval) addOnce(reasons, reason::alarmInterval(f.alarm->interval));
  if (f.alarm->repeatless) addOnce(reasons, reason::alarmRepeated(f.alarm->interval));
  return AlarmWord::pack(static_cast<int>(daysBefore), f.alarm->interval, at.minute).raw();
}

bool ImportPlanner::inRange(Day d) const {
  const std::string s = calendarDayOf(d).sortText();
  // Both bounds are included, and the sort text makes comparing strings the same as comparing
  // days.
  return (request_.fromDay.empty() || s >= request_.fromDay) &&
         (request_.toDay.empty() || s <= request_.toDay);
}

bool ImportPlanner::dayUsable(Day d, ImportLine& line, bool reportRange) const {
  if (!calendarDayOf(d).inRange()) {
    // Reported even when reportRange is off, because the caller's count of days outside the range
    // does not cover it.
    addOnce(line.reasons, reason::kOutsideYears);
    return false;
  }
  if (!inRange(d)) {
    if (reportRange) addOnce(line.reasons, reason::kOutsideRange);
    return false;
  }
  return true;
}

AppointmentRecord ImportPlanner::datedRecord(Day day, int object, int slot, int priority,
                                             const std::string& text, bool note, std::uint32_t alarm) const {
  AppointmentRecord rec;
  rec.setDateText(calendarDayOf(day).sortText());
  rec.setTimeText(slot == 0 ? std::string(kTopicLabel) : division_.label(slot));
  (void)rec.setText(text);  // cut to the field's limit before
  rec.setAlarmWord(alarm);
  if (note)
    buildNoteKey(rec, object, calendarDayOf(day).weekday(), slot, priority);
  else
    buildAppointmentKey(rec, object, calendarDayOf(day).weekday(), slot, priority);
  // Brings unset fields to one fixed state; placeOne does the same to the stored record before
  // comparing, so both have to go through it.
  clearUnsetFields(rec, recordKindOf(rec));
  return rec;
}

// Reads the stored record with rec's primaryKey (all 29 bytes equal) into
// found; false when there is none.
bool ImportPlanner::stored(const AppointmentRecord& rec, AppointmentRecord& found) {
  // The buffer carries the key into the search and takes the record found, so it has to start as a
  // copy of rec.
  found = rec;
  if (access_.select(handle_, kPrimaryIndex) < 0 || access_.recFind(handle_, found.data()) != 1) return false;
  do {
    // A record with the same bytes that is marked for removal counts as absent, so placeOne sees
    // its slot as free.
    if (std::equal(found.primaryKeyBytes().begin(), found.primaryKeyBytes().end(),
                   rec.primaryKeyBytes().begin()))
      return std::find(removed_.begin(), removed_.end(), found) == removed_.end();
    // Several records can share primaryKey() and differ in the raw bytes, so the walk goes on
    // until that key changes.
    if (found.primaryKey() != rec.primaryKey()) return false;
  } while (store::stepForward(access_, handle_, found.data()));
  return false;
}

// Takes the records into the plan, or none of them when one meets a slot
// that holds something else (unless overwrite is asked).
bool ImportPlanner::place(const std::vector<AppointmentRecord>& recs, ImportLine& line) {
  // Collected apart from the plan: if the last of five slots is occupied, the first four must not
  // remain as half an appointment.
  std::vector<PlannedRecord> out;
  bool any = false;
  for (const AppointmentRecord& rec : recs)
    if (!placeOne(rec, line, out, any)) return false;
  for (PlannedRecord& p : out) {
    // The size before push_back is the position the record is about to get.
    plannedKeys_[keyOf(p.record)] = plan_.records.size();
    plan_.records.push_back(std::move(p));
  }
  return any;
}

// One record: false when it meets an occupied slot; `any` when it is to be
// written.
bool ImportPlanner::placeOne(const AppointmentRecord& rec, ImportLine& line, std::vector<PlannedRecord>& out,
                             bool& any) {
  if (const auto it = plannedKeys_.find(keyOf(rec)); it != plannedKeys_.end()) {
    // The same record twice in one import is no conflict: it is noted and not written again, and
    // the rest of the event goes on.
    if (plan_.records[it->second].record == rec) {
      addOnce(line.reasons, reason::kSameAsEarlier);
      return true;
    }
    // Overwriting covers stored records only; a slot taken earlier in this import stays taken even
    // if it is asked for.
    line.reasons.push_back(reason::takenInImport(where(rec)));
    return false;
  }
  AppointmentRecord old;
  if (!stored(rec, old)) {
    out.push_back({rec, false, {}, false, {}});
    any = true;
    return true;
  }
  // Compared after clearing, so leftovers in unused fields of the stored record do not make an
  // equal appointment look different.
  AppointmentRecord cleaned = old;
  clearUnsetFields(cleaned, recordKindOf(cleaned));
  if (cleaned == rec) {
    addOnce(line.reasons, reason::kAlreadyThere);
    return true;
  }
  if (!request_.overwrite) {
    line.reasons.push_back(reason::occupied(where(rec), quoted(old.textUtf8())));
    return false;
  }
  line.reasons.push_back(reason::overwritten(where(rec), quoted(old.textUtf8())));
  // The plan keeps the old record as it was read, not the cleaned copy, next to the one that
  // replaces it.
  out.push_back({rec, true, std::make_unique<AppointmentRecord>(old), false, {}});
  any = true;
  return true;
}

}  // namespace orbilo::appointments::ical
