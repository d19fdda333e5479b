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

class Grouper {
 public:
  Grouper(const ExportRecords& records, const TimeDivision& division, const std::string& fileName)
      : records_(records), division_(division), fileHash_(nameHash(fileName)) {}

  std::vector<IcsEvent> run() {
    for (const auto& [where, d] : records_.days) day(*dayOfSortText(where.first), where.second, d);
    for (const ExportFixed& f : records_.fixed) fixed(f);
    return std::move(events_);
  }

 private:
  IcsEvent& add(const ExportSlot& s, std::string summary, std::string description, int priority) {
    IcsEvent& e = events_.emplace_back();
    e.uid = s.key + "-" + fileHash_ + "@orbilo";
    e.summary = std::move(summary);
    e.description = std::move(description);
    e.priority = icalPriority(priority);
    return e;
  }

  Span spanOf(int first, int last, const std::string& label) const {
    return first == 0 ? std::nullopt : division_.span(first, last, label);
  }

  void day(Day day, int object, const ExportDay& d) {
    std::map<int, ExportSlot> notesLeft = d.notes;
    for (auto it = d.appointments.begin(); it != d.appointments.end();) {
      const auto next = runEnd(d.appointments, it);
      const int first = it->first, last = std::prev(next)->first;
      IcsEvent& e = add(it->second, it->second.text, takeNotes(notesLeft, first, last), it->second.priority);
      e.categories = {objectName(records_, object)};
      const Span span = spanOf(first, last, it->second.label);
      setTimes(e, day, span);
      e.alarm = alarmOf(it->second.alarm, span);
      it = next;
    }
    for (const auto& [slot, n] : notesLeft) {
      IcsEvent& e = add(n, "", n.text, 0);
      e.categories = {objectName(records_, object)};
      setTimes(e, day, spanOf(slot, slot, n.label));
    }
  }

  // Past the slots that follow `it` in the division with its text. The
  // topic stands alone; a slot outside the division too.
  static std::map<int, ExportSlot>::const_iterator runEnd(const std::map<int, ExportSlot>& slots,
                                                          std::map<int, ExportSlot>::const_iterator it) {
    const int first = it->first;
    const std::string& text = it->second.text;
    auto next = std::next(it);
    if (first <= 0 || first >= kOutsideDivision) return next;
    for (int last = first; next != slots.end() && next->first == last + 1 && next->second.text == text;
         ++next)
      last = next->first;
    return next;
  }

  // The notes of slots first..last, each text once, taken out of `notes`.
  static std::string takeNotes(std::map<int, ExportSlot>& notes, int first, int last) {
    std::string description;
    for (int s = first; s <= last; ++s) {
      const auto n = notes.find(s);
      if (n == notes.end()) continue;
      if (description.find(n->second.text) == std::string::npos)
        description += (description.empty() ? "" : "\n") + n->second.text;
      notes.erase(n);
    }
    return description;
  }

  void fixed(const ExportFixed& f) {
    const auto firstDay = dayOfSortText(f.rule.firstDay);
    const auto lastDay = dayOfSortText(f.rule.lastDay);
    if (!firstDay || !lastDay || f.rule.weekdayMask == 0 || f.rule.periodWeeks < 1 || f.rule.periodWeeks > 4)
      return;
    const auto start = firstOccurrence(f.rule, *firstDay, *lastDay);
    if (!start) return;  // a rule that never occurs
    IcsEvent& e = add(f.slot, f.slot.text, "", 0);
    if (f.rule.objectCode == kAllObjects)
      for (int o = kFirstObject; o <= kLastObject; ++o) e.categories.push_back(objectName(records_, o));
    else
      e.categories.push_back(objectName(records_, f.rule.objectCode));
    const Span span = spanOf(f.rule.firstSlot, f.rule.lastSlot, f.slot.label);
    setTimes(e, *start, span);
    IcsRule rule;
    rule.interval = f.rule.periodWeeks;
    rule.weekdays = f.rule.weekdayMask;
    rule.until = Moment{*lastDay, 0};
    rule.untilIsDate = e.allDay;
    e.rule = rule;
    e.alarm = alarmOf(f.slot.alarm, span);
  }

  static std::optional<Day> firstOccurrence(const FixedRule& rule, Day first, Day last) {
    for (Day d = first; d <= last && d < first + std::chrono::days(kFirstOccurrenceDays);
         d += std::chrono::days(1))
      if (alarms::ruleOccursOn(rule, calendarDayOf(d).dateText(), calendarDayOf(d).weekday())) return d;
    return std::nullopt;
  }

  const ExportRecords& records_;
  const TimeDivision& division_;
  std::string fileHash_;
  std::vector<IcsEvent> events_;
};

}  // namespace

std::string objectName(const ExportRecords& records, int object) {
  const auto it = records.names.find(object);
  return it != records.names.end() && !it->second.empty() ? it->second : objectCodeText(object);
}

std::vector<IcsEvent> groupEvents(const ExportRecords& records, const TimeDivision& division,
                                  const std::string& fileName) {
  return Grouper(records, division, fileName).run();
}

}  // namespace orbilo::appointments::ical
