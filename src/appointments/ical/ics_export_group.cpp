#include "appointments/ical/ics_export_group.h"

#include <cstdio>
#include <iterator>

#include "appointments/ical/ics_export.h"
#include "records/appointments/alarm_word.h"
#include "records/fixed/fixed_appointments.h"

namespace orbilo::appointments::ical {
namespace {

using Span = std::optional<std::pair<int, int>>;

// A fixed appointment's first occurrence lies within its period's weeks.
constexpr int kFirstOccurrenceDays = 35;

// FNV-1a: a stable hash of the file name, the same on every machine.
std::string nameHash(const std::string& name) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : name) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// The event's times: a span of minutes of `day` (it may reach into the
// next day), or the whole day.
void setTimes(IcsEvent& e, Day day, const Span& span) {
  e.allDay = !span;
  const long long midnight = Moment{day, 0}.total();
  e.start = Moment::of(midnight + (span ? span->first : 0));
  e.end = span ? Moment::of(midnight + span->second) : Moment{day + std::chrono::days(1), 0};
}

// The alarm of a stored alarm word: its first warning the word's days
// before the record's day at its minute, repeated at its interval up to the
// start (a topic starts at its day's midnight).
std::optional<IcsAlarm> alarmOf(std::uint32_t raw, const Span& span) {
  const AlarmWord word(raw);
  if (!word.isSet()) return std::nullopt;
  IcsAlarm a;
  a.minutesBefore = word.daysBefore() * 1440 + (span ? span->first : 0) - word.startMinute();
  const int interval = word.intervalMinutes();
  if (interval > 0 && a.minutesBefore > 0 && a.minutesBefore / interval > 0) {
    a.repeat = static_cast<int>(a.minutesBefore / interval);
    a.intervalMinutes = interval;
  }
  return a;
}

// Past the slots that follow `it` in the division and that one event can
// carry whole: the same text and priority, and neither an alarm nor a note
// of their own, since the event's alarm and description return to its
// first slot on import. The topic stands alone; a slot outside the
// division too.
std::map<int, ExportSlot>::const_iterator runEnd(const std::map<int, ExportSlot>& slots,
                                                 const std::map<int, ExportSlot>& notes,
                                                 std::map<int, ExportSlot>::const_iterator it) {
  const int first = it->first;
  const ExportSlot& head = it->second;
  auto next = std::next(it);
  if (first <= 0 || first >= kOutsideDivision) return next;
  for (int last = first;
       next != slots.end() && next->first == last + 1 && next->second.text == head.text &&
       next->second.priority == head.priority && next->second.alarm == 0 && notes.count(next->first) == 0;
       ++next)
    last = next->first;
  return next;
}

// The notes of slots first..last, each text once, taken out of `notes`;
// their keys added to `keys`.
std::string takeNotes(std::map<int, ExportSlot>& notes, int first, int last, std::vector<std::string>& keys) {
  std::string description;
  for (int s = first; s <= last; ++s) {
    const auto n = notes.find(s);
    if (n == notes.end()) continue;
    if (description.find(n->second.text) == std::string::npos)
      description += (description.empty() ? "" : "\n") + n->second.text;
    keys.push_back(n->second.key);
    notes.erase(n);
  }
  return description;
}

std::optional<Day> firstOccurrence(const FixedRule& rule, Day first, Day last) {
  for (Day d = first; d <= last && d < first + std::chrono::days(kFirstOccurrenceDays);
       d += std::chrono::days(1))
    if (alarms::ruleOccursOn(rule, calendarDayOf(d).dateText(), calendarDayOf(d).weekday())) return d;
  return std::nullopt;
}

// The first occurrence of a rule the export can write; nothing for any other.
std::optional<Day> startOf(const FixedRule& rule) {
  const auto firstDay = dayOfSortText(rule.firstDay);
  const auto lastDay = dayOfSortText(rule.lastDay);
  if (!firstDay || !lastDay || rule.weekdayMask == 0 || rule.periodWeeks < 1 || rule.periodWeeks > 4)
    return std::nullopt;
  return firstOccurrence(rule, *firstDay, *lastDay);
}

}  // namespace

EventGrouper::EventGrouper(const ExportRecords& records, const TimeDivision& division,
                           const std::string& fileName, Emit emit)
    : records_(records), division_(division), fileHash_(nameHash(fileName)), emit_(std::move(emit)) {}

IcsEvent EventGrouper::made(const ExportSlot& s, std::string summary, std::string description,
                            int priority) const {
  IcsEvent e;
  e.uid = s.key + "-" + fileHash_ + "@orbilo";
  e.recordKeys.push_back(s.key);
  e.summary = std::move(summary);
  e.description = std::move(description);
  e.priority = icalPriority(priority);
  return e;
}

Span EventGrouper::spanOf(int first, int last, const std::string& label) const {
  return first == 0 ? std::nullopt : division_.span(first, last, label);
}

void EventGrouper::day(const std::string& sortDay, int object, const ExportDay& d) {
  const Day day = *dayOfSortText(sortDay);
  std::map<int, ExportSlot> notesLeft = d.notes;
  for (auto it = d.appointments.begin(); it != d.appointments.end();) {
    const auto next = runEnd(d.appointments, d.notes, it);
    const int first = it->first, last = std::prev(next)->first;
    IcsEvent e = made(it->second, it->second.text, "", it->second.priority);
    for (auto slot = std::next(it); slot != next; ++slot) e.recordKeys.push_back(slot->second.key);
    e.description = takeNotes(notesLeft, first, last, e.recordKeys);
    e.categories = {objectName(records_, object)};
    const Span span = spanOf(first, last, it->second.label);
    setTimes(e, day, span);
    e.alarm = alarmOf(it->second.alarm, span);
    emit_(e);
    it = next;
  }
  for (const auto& [slot, n] : notesLeft) {
    IcsEvent e = made(n, "", n.text, 0);
    e.categories = {objectName(records_, object)};
    setTimes(e, day, spanOf(slot, slot, n.label));
    emit_(e);
  }
}

void EventGrouper::fixedAppointments() {
  for (const ExportFixed& f : records_.fixed) fixed(f);
}

std::optional<Day> EventGrouper::firstFixedDay() const {
  std::optional<Day> first;
  for (const ExportFixed& f : records_.fixed)
    if (const auto start = startOf(f.rule); start && (!first || *start < *first)) first = start;
  return first;
}

void EventGrouper::fixed(const ExportFixed& f) {
  const auto start = startOf(f.rule);
  if (!start) return;  // a rule that never occurs, or none the export can write
  IcsEvent e = made(f.slot, f.slot.text, "", 0);
  if (f.rule.objectCode == kAllObjects)
    for (int o = kFirstObject; o <= kLastObject; ++o) e.categories.push_back(objectName(records_, o));
  else
    e.categories.push_back(objectName(records_, f.rule.objectCode));
  const Span span = spanOf(f.rule.firstSlot, f.rule.lastSlot, f.slot.label);
  setTimes(e, *start, span);
  IcsRule rule;
  rule.interval = f.rule.periodWeeks;
  rule.weekdays = f.rule.weekdayMask;
  rule.until = Moment{*dayOfSortText(f.rule.lastDay), 0};
  rule.untilIsDate = e.allDay;
  e.rule = rule;
  e.alarm = alarmOf(f.slot.alarm, span);
  emit_(e);
}

std::string objectName(const ExportRecords& records, int object) {
  const auto it = records.names.find(object);
  return it != records.names.end() && !it->second.empty() ? it->second : objectCodeText(object);
}

}  // namespace orbilo::appointments::ical
