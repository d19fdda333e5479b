#include "appointments/ical/ics_import.h"

#include <libical/ical.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "appointments/ical/ics_export.h"
#include "calendar/date_calc.h"
#include "platform/codec/codec.h"
#include "records/appointments/alarm_word.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "records/appointments/record_kinds.h"
#include "store/access/record_walk.h"

namespace orbilo::appointments::ical {
namespace {

namespace chr = std::chrono;

constexpr const char* kZone = "Europe/Berlin";
constexpr std::size_t kTextLimit = 109;      // the record's text field
constexpr std::size_t kNoteLimit = 108;      // what the entry dialog's note field takes
constexpr std::size_t kFixedTextLimit = 98;  // what the fixed-appointment dialog takes
constexpr int kMaxInstances = 1000;          // of one expanded rule
constexpr int kMaxEventDays = 366;           // days one event may span
constexpr int kDaysOfEndlessRule = 365;      // without an upper bound
constexpr int kMaxDaysBefore = 7;            // what the alarm word holds
constexpr int kMinInterval = 5, kMaxInterval = 360;

using ComponentPtr = std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)>;

// A local time of Europe/Berlin (or a floating time) in whole minutes.
struct Moment {
  chr::sys_days day;
  int minute = 0;  // 0..1439
  [[nodiscard]] long long total() const {
    return static_cast<long long>(day.time_since_epoch().count()) * 1440 + minute;
  }
  static Moment of(long long total) {
    long long d = total / 1440, m = total % 1440;
    if (m < 0) {
      m += 1440;
      --d;
    }
    return {chr::sys_days(chr::days(d)), static_cast<int>(m)};
  }
};

chr::sys_days daysOf(int year, int month, int day) {
  return chr::sys_days(chr::year_month_day{chr::year(year), chr::month(static_cast<unsigned>(month)),
                                           chr::day(static_cast<unsigned>(day))});
}

struct Ymd {
  int year, month, day;
};
Ymd ymdOf(chr::sys_days d) {
  const chr::year_month_day ymd(d);
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

std::string sortText(chr::sys_days d) {
  const Ymd y = ymdOf(d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", y.year, y.month, y.day);
  return buf;
}

std::string dateText(chr::sys_days d) {
  const Ymd y = ymdOf(d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", y.day, y.month, y.year);
  return buf;
}

std::string clockText(int minute) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d.%02d", minute / 60 % 100, minute % 60);
  return buf;
}

std::optional<chr::sys_days> dayOfSort(const std::string& sort) {
  if (sort.size() != 8 || !std::all_of(sort.begin(), sort.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const chr::year_month_day ymd{chr::year(std::stoi(sort.substr(0, 4))),
                                chr::month(static_cast<unsigned>(std::stoi(sort.substr(4, 2)))),
                                chr::day(static_cast<unsigned>(std::stoi(sort.substr(6, 2))))};
  if (!ymd.ok()) return std::nullopt;
  return chr::sys_days(ymd);
}

int mondayBasedWeekday(chr::sys_days d) { return static_cast<int>((chr::weekday(d).c_encoding() + 6) % 7); }

bool inCalendarRange(chr::sys_days d) {
  const int year = ymdOf(d).year;
  return year >= calendar::DateCalc::firstYear && year <= calendar::DateCalc::lastYear;
}

// Minutes after midnight of a slot label "08.00"; nothing for "Thema".
std::optional<int> minutesOfLabel(const std::string& label) {
  const auto dot = label.find('.');
  if (dot == std::string::npos || dot == 0 || dot > 2 || label.size() != dot + 3) return std::nullopt;
  for (std::size_t i = 0; i < label.size(); ++i)
    if (i != dot && (label[i] < '0' || label[i] > '9')) return std::nullopt;
  const int h = std::stoi(label.substr(0, dot)), m = std::stoi(label.substr(dot + 1));
  if (h > 24 || m > 59) return std::nullopt;
  return h * 60 + m;
}

// The time division as minutes: slot i covers [starts[i], starts[i + 1]),
// the last one the step of the last two labels (as the export writes it).
struct Division {
  std::vector<int> starts;  // index = slot index; [0] unused (the topic)
  int end = 0;              // end of the last slot
  bool valid = false;

  explicit Division(const std::vector<std::string>& labels) {
    starts.push_back(-1);
    for (std::size_t i = 1; i < labels.size(); ++i) {
      const auto m = minutesOfLabel(labels[i]);
      if (!m || (starts.size() > 1 && *m <= starts.back())) return;
      starts.push_back(*m);
    }
    if (starts.size() < 2) return;
    const int step = starts.size() >= 3 ? starts.back() - starts[starts.size() - 2] : 60;
    end = starts.back() + step;
    valid = true;
  }
  [[nodiscard]] int first() const { return starts[1]; }
  [[nodiscard]] int slots() const { return static_cast<int>(starts.size()) - 1; }
  // The slot holding minute m (m within first()..end).
  [[nodiscard]] int slotAt(int m) const {
    int s = 1;
    while (s + 1 < static_cast<int>(starts.size()) && starts[static_cast<std::size_t>(s) + 1] <= m) ++s;
    return s;
  }
  [[nodiscard]] int slotEnd(int s) const {
    return s + 1 < static_cast<int>(starts.size()) ? starts[static_cast<std::size_t>(s) + 1] : end;
  }
};

std::string quoted(const std::string& s) { return "\u201E" + s + "\u201C"; }

// The text as the record field takes it: one line, cut to `limit` bytes of
// Windows-1252; nothing when a character does not fit (the reason set).
std::optional<std::string> cp1252Text(std::string utf8, std::size_t limit, bool oneLine, std::string& reason,
                                      bool& cut) {
  if (oneLine)
    for (char& c : utf8)
      if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  if (!oneLine) {
    std::string joined;
    for (std::size_t i = 0; i < utf8.size(); ++i)
      if (!(utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')) joined += utf8[i];
    utf8 = joined;
  }
  if (const auto bad = codec::firstNonCp1252(utf8)) {
    reason = unsupportedCharacterText(*bad);
    return std::nullopt;
  }
  auto bytes = codec::utf8ToCp1252(utf8);
  if (!bytes) {
    reason = "Der Text ist kein gültiges UTF-8.";
    return std::nullopt;
  }
  // A 0 byte would end the stored text early.
  bytes->erase(std::remove(bytes->begin(), bytes->end(), '\0'), bytes->end());
  if (bytes->size() > limit) {
    bytes->resize(limit);
    cut = true;
  }
  return bytes;
}

int priorityOf(int icalPriority) {
  if (icalPriority == 1) return kPriorityVeryImportant;
  if (icalPriority == 2 || icalPriority == 3) return kPriorityMoreImportant;
  if (icalPriority == 4 || icalPriority == 5) return kPriorityImportant;
  return kPriorityNormal;
}

icaltimezone* berlin() { return icaltimezone_get_builtin_timezone(kZone); }

// A date-time as local Berlin time; a floating time as it stands.
Moment momentOf(icaltimetype t) {
  if (!t.is_date && (t.zone != nullptr || icaltime_is_utc(t))) t = icaltime_convert_to_zone(t, berlin());
  return {daysOf(t.year, t.month, t.day), t.is_date ? 0 : t.hour * 60 + t.minute};
}

std::string tzidOf(icalproperty* p) {
  if (!p) return {};
  icalparameter* tz = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
  return tz ? icalparameter_get_tzid(tz) : "";
}

// The alarm as minutes before the start and its interval.
struct AlarmSpec {
  long long before = 0;  // trigger = start - before
  int interval = 0;
  bool adjustedInterval = false;
  bool repeatless = false;
};

struct EventFacts {
  std::string summary;  // Windows-1252 bytes
  std::string note;     // Windows-1252 bytes
  int priority = kPriorityNormal;
  int object = kFirstObject;
  bool allObjects = false;
  bool allDay = false;
  Moment start, end;  // all-day: days [start.day, end.day)
  std::optional<AlarmSpec> alarm;
  std::vector<std::string> notes;  // reasons for the report
  std::string label;               // for the report
};

class Planner {
 public:
  Planner(store::RecordAccess& access, int handle, const std::vector<std::string>& labels,
          const IcsImportRequest& request)
      : access_(access), handle_(handle), labels_(labels), request_(request), division_(labels) {
    for (int o = kFirstObject; o <= kLastObject; ++o) {
      probe_.clear();
      probe_.setPrimaryKey(objectNameKey(o));
      if (access_.recRead(handle_, probe_.data()) == 1) names_[o] = probe_.textUtf8();
    }
  }

  IcsImportPlan run(const std::string& text) {
    ComponentPtr root(icalparser_parse_string(text.c_str()), &icalcomponent_free);
    std::vector<icalcomponent*> calendars;
    if (root) {
      if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) calendars.push_back(root.get());
      for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT); c;
           c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
        calendars.push_back(c);
    }
    if (calendars.empty()) {
      plan_.report.error = "Die Datei ist keine iCalendar-Datei (BEGIN:VCALENDAR fehlt).";
      return std::move(plan_);
    }
    int events = 0;
    for (icalcomponent* cal : calendars)
      for (icalcomponent* e = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT); e;
           e = icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT)) {
        ++events;
        event(e);
      }
    if (events == 0) plan_.report.error = "Die Datei enthält keine Termine (VEVENT).";
    return std::move(plan_);
  }

 private:
  // ---- one event -----------------------------------------------------------

  void event(icalcomponent* e) {
    ImportLine line;
    EventFacts f;
    if (!facts(e, f, line)) {
      line.outcome = ImportOutcome::Skipped;
      plan_.report.lines.push_back(std::move(line));
      return;
    }
    line.reasons = f.notes;
    icalproperty* rrule = icalcomponent_get_first_property(e, ICAL_RRULE_PROPERTY);
    const bool hasDates = icalcomponent_get_first_property(e, ICAL_RDATE_PROPERTY) ||
                          icalcomponent_get_first_property(e, ICAL_EXDATE_PROPERTY);
    Result result;
    if (rrule || hasDates) {
      const icalrecurrencetype rule = rrule ? icalproperty_get_rrule(rrule) : icalrecurrencetype{};
      std::string why;
      if (rrule && !hasDates && fixedShape(rule, f, why)) {
        result = fixed(e, rule, f, line);
      } else {
        if (rrule) line.reasons.push_back(why.empty() ? "Wiederholung als einzelne Termine übernommen" : why);
        result = expanded(e, rrule ? &rule : nullptr, f, line);
      }
    } else {
      result = single(f, f.start, line, true);
    }
    line.event = f.label;
    if (result.written == 0)
      line.outcome = ImportOutcome::Skipped;
    else if (!line.reasons.empty())
      line.outcome = ImportOutcome::Adjusted;
    else
      line.outcome = ImportOutcome::Imported;
    plan_.report.lines.push_back(std::move(line));
  }

  // Reads what every kind of event needs; false (reason in line) when the
  // event cannot be imported at all.
  bool facts(icalcomponent* e, EventFacts& f, ImportLine& line) {
    const char* summary = icalcomponent_get_summary(e);
    const char* description = icalcomponent_get_description(e);
    const std::string summaryUtf8 = summary ? summary : "";
    const std::string descriptionUtf8 = description ? description : "";
    icalproperty* dtstart = icalcomponent_get_first_property(e, ICAL_DTSTART_PROPERTY);
    const icaltimetype start = icalcomponent_get_dtstart(e);
    line.event = quoted(summaryUtf8.empty() ? descriptionUtf8.substr(0, 40) : summaryUtf8);
    if (!dtstart || icaltime_is_null_time(start)) {
      line.reasons.push_back("Das Ereignis hat keinen Beginn (DTSTART).");
      return false;
    }
    f.allDay = start.is_date != 0;
    const std::string tzid = tzidOf(dtstart);
    if (!tzid.empty() && start.zone == nullptr)
      f.notes.push_back("Zeitzone " + tzid + " unbekannt: die Zeiten gelten als Ortszeit");
    f.start = momentOf(start);
    icaltimetype end = icalcomponent_get_dtend(e);
    if (icaltime_is_null_time(end)) {
      f.end = f.allDay ? Moment{f.start.day + chr::days(1), 0} : f.start;
    } else {
      f.end = momentOf(end);
      if (f.allDay && !end.is_date) f.end = {f.end.day + chr::days(1), 0};
    }
    if (f.end.total() < f.start.total()) f.end = f.start;
    if (f.allDay && f.end.day <= f.start.day) f.end = {f.start.day + chr::days(1), 0};
    line.event += " " + dateText(f.start.day) +
                  (f.allDay ? std::string(" ganztägig")
                            : " " + clockText(f.start.minute) + "\u2013" + clockText(f.end.minute));
    f.label = line.event;
    if (icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY)) {
      line.reasons.push_back("geänderter Einzeltermin einer Serie (RECURRENCE-ID): nicht übernommen");
      return false;
    }
    if (icalcomponent_get_status(e) == ICAL_STATUS_CANCELLED) {
      line.reasons.push_back("abgesagt (STATUS:CANCELLED)");
      return false;
    }
    std::string reason;
    bool cut = false;
    const auto text = cp1252Text(summaryUtf8, kTextLimit, true, reason, cut);
    if (!text) {
      line.reasons.push_back(reason);
      return false;
    }
    if (cut) f.notes.push_back("Text auf 109 Zeichen gekürzt");
    f.summary = *text;
    cut = false;
    const auto note = cp1252Text(descriptionUtf8, kNoteLimit, false, reason, cut);
    if (!note) {
      line.reasons.push_back(reason);
      return false;
    }
    if (cut) f.notes.push_back("Notiz auf 108 Zeichen gekürzt");
    f.note = *note;
    if (f.summary.empty() && f.note.empty()) {
      line.reasons.push_back("ohne Text (SUMMARY und DESCRIPTION leer)");
      return false;
    }
    if (icalproperty* p = icalcomponent_get_first_property(e, ICAL_PRIORITY_PROPERTY))
      f.priority = priorityOf(icalproperty_get_priority(p));
    objectOf(e, f);
    alarmOf(e, f);
    return true;
  }

  void objectOf(icalcomponent* e, EventFacts& f) {
    if (request_.object != 0) {
      f.object = request_.object;
      return;
    }
    f.object = request_.defaultObject != 0 ? request_.defaultObject : kFirstObject;
    std::set<int> named;
    bool any = false;
    for (icalproperty* p = icalcomponent_get_first_property(e, ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(e, ICAL_CATEGORIES_PROPERTY)) {
      const char* value = icalproperty_get_categories(p);
      if (!value) continue;
      any = true;
      for (int o = kFirstObject; o <= kLastObject; ++o) {
        const auto it = names_.find(o);
        if ((it != names_.end() && !it->second.empty() && it->second == value) || objectCodeText(o) == value)
          named.insert(o);
      }
    }
    if (named.size() == std::size_t{kLastObject - kFirstObject + 1}) {
      f.allObjects = true;
      f.object = kFirstObject;
    } else if (!named.empty()) {
      f.object = *named.begin();
      if (named.size() > 1) f.notes.push_back("mehrere Terminobjekte genannt: nur " + objectLabel(f.object));
    } else if (any) {
      f.notes.push_back("kein Terminobjekt in CATEGORIES: " + objectLabel(f.object));
    }
  }

  std::string objectLabel(int o) const {
    const auto it = names_.find(o);
    return it != names_.end() && !it->second.empty() ? quoted(it->second) : objectCodeText(o);
  }

  void alarmOf(icalcomponent* e, EventFacts& f) {
    icalcomponent* valarm = icalcomponent_get_first_component(e, ICAL_VALARM_COMPONENT);
    if (!valarm) return;
    if (icalcomponent_get_next_component(e, ICAL_VALARM_COMPONENT))
      f.notes.push_back("nur der erste Alarm übernommen");
    icalproperty* trigger = icalcomponent_get_first_property(valarm, ICAL_TRIGGER_PROPERTY);
    if (!trigger) {
      f.notes.push_back("Alarm ohne Auslöser (TRIGGER): nicht übernommen");
      return;
    }
    const icaltriggertype t = icalproperty_get_trigger(trigger);
    AlarmSpec spec;
    if (!icaltime_is_null_time(t.time)) {
      spec.before = f.start.total() - momentOf(t.time).total();
    } else {
      const long long offset = icaldurationtype_as_int(t.duration) / 60;  // minutes, negative before
      icalparameter* related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
      const bool fromEnd = related && icalparameter_get_related(related) == ICAL_RELATED_END;
      spec.before = (fromEnd ? f.start.total() - f.end.total() : 0) - offset;
    }
    icalproperty* repeat = icalcomponent_get_first_property(valarm, ICAL_REPEAT_PROPERTY);
    icalproperty* duration = icalcomponent_get_first_property(valarm, ICAL_DURATION_PROPERTY);
    const int repeats = repeat ? icalproperty_get_repeat(repeat) : 0;
    const int every = duration ? icaldurationtype_as_int(icalproperty_get_duration(duration)) / 60 : 0;
    if (repeats > 0 && every > 0) {
      spec.interval = std::clamp(every, kMinInterval, kMaxInterval);
      spec.adjustedInterval = spec.interval != every;
    } else {
      // One announcement only: the planner repeats every alarm; a short
      // warning every 5 minutes, a longer one every hour.
      spec.interval = spec.before <= 60 ? kMinInterval : 60;
      spec.repeatless = true;
    }
    f.alarm = spec;
  }

  // The alarm word for an appointment beginning at `start`; 0 with a reason
  // when the word cannot hold the trigger.
  std::uint32_t alarmWordFor(const EventFacts& f, const Moment& start, std::vector<std::string>& reasons) {
    if (!f.alarm) return 0;
    const Moment at = Moment::of(start.total() - f.alarm->before);
    const long long daysBefore = (start.day - at.day).count();
    if (f.alarm->before < 0 || daysBefore > kMaxDaysBefore) {
      addOnce(reasons, f.alarm->before < 0 ? "Alarm nach dem Beginn: nicht übernommen"
                                           : "Alarm mehr als 7 Tage vorher: nicht übernommen");
      return 0;
    }
    if (f.alarm->adjustedInterval)
      addOnce(reasons, "Alarmabstand auf " + std::to_string(f.alarm->interval) + " Minuten begrenzt");
    if (f.alarm->repeatless)
      addOnce(reasons, "Alarm ohne Wiederholung: wird alle " + std::to_string(f.alarm->interval) +
                           " Minuten bis zum Termin wiederholt");
    const AlarmWord word = AlarmWord::pack(static_cast<int>(daysBefore), f.alarm->interval, at.minute);
    return word.raw();
  }

  static void addOnce(std::vector<std::string>& reasons, const std::string& reason) {
    if (std::find(reasons.begin(), reasons.end(), reason) == reasons.end()) reasons.push_back(reason);
  }

  // ---- records ---------------------------------------------------------------

  struct Result {
    int written = 0;  // occurrences planned
  };

  bool inRange(chr::sys_days d) const {
    const std::string s = sortText(d);
    return (request_.fromDay.empty() || s >= request_.fromDay) &&
           (request_.toDay.empty() || s <= request_.toDay);
  }

  AppointmentRecord datedRecord(chr::sys_days day, int object, int slot, int priority,
                                const std::string& text, bool note, std::uint32_t alarm) const {
    AppointmentRecord rec;
    rec.setDateText(sortText(day));
    rec.setTimeText(slot == 0 ? std::string(kTopicLabel) : labels_[static_cast<std::size_t>(slot)]);
    (void)rec.setText(text);  // cut to the field's limit before
    rec.setAlarmWord(alarm);
    if (note)
      buildNoteKey(rec, object, mondayBasedWeekday(day), slot, priority);
    else
      buildAppointmentKey(rec, object, mondayBasedWeekday(day), slot, priority);
    clearUnsetFields(rec, recordKindOf(rec));
    return rec;
  }

  // One occurrence starting at `start` (its length that of the event). All
  // its records, or none when one of them meets an occupied slot.
  // `reportRange`: a day outside the import's range is named (an expanded
  // series counts those days itself).
  Result single(const EventFacts& f, const Moment& start, ImportLine& line, bool reportRange) {
    Result result;
    const long long length = f.end.total() - f.start.total();
    const Moment end = Moment::of(start.total() + length);
    std::vector<AppointmentRecord> recs;
    if (f.allDay) {
      const auto days = (end.day - start.day).count();
      if (days > kMaxEventDays) {
        line.reasons.push_back("länger als ein Jahr: nicht übernommen");
        return result;
      }
      if (days > 1)
        line.reasons.push_back("ganztägig über " + std::to_string(days) + " Tage: ein Thema je Tag");
      bool first = true;
      for (chr::sys_days d = start.day; d < end.day; d += chr::days(1)) {
        if (!dayUsable(d, line, reportRange)) continue;
        if (!f.summary.empty())
          recs.push_back(datedRecord(d, f.object, 0, 0, f.summary, false,
                                     first ? alarmWordFor(f, {d, 0}, line.reasons) : 0));
        if (first && !f.note.empty()) recs.push_back(datedRecord(d, f.object, 0, 0, f.note, true, 0));
        first = false;
      }
    } else {
      if (!division_.valid) {
        line.reasons.push_back("Die Termindatei hat keine Zeiteinteilung.");
        return result;
      }
      if ((end.day - start.day).count() > kMaxEventDays) {
        line.reasons.push_back("länger als ein Jahr: nicht übernommen");
        return result;
      }
      bool first = true, clipped = false, rounded = false;
      for (chr::sys_days d = start.day; d <= end.day; d += chr::days(1)) {
        int from = d == start.day ? start.minute : 0;
        int to = d == end.day ? end.minute : 1440;
        if (d == end.day && d != start.day && to == 0) break;  // ends at midnight
        if (to == from) to = from + 1;                         // a moment: the slot holding it
        const int lo = std::max(from, division_.first()), hi = std::min(to, division_.end);
        if (lo >= hi) {
          clipped = true;
          continue;
        }
        if (lo != from || hi != to) clipped = true;
        if (!dayUsable(d, line, reportRange)) continue;
        const int firstSlot = division_.slotAt(lo), lastSlot = division_.slotAt(hi - 1);
        if (division_.starts[static_cast<std::size_t>(firstSlot)] != lo || division_.slotEnd(lastSlot) != hi)
          rounded = true;
        for (int s = firstSlot; s <= lastSlot; ++s) {
          const std::uint32_t alarm = first && s == firstSlot ? alarmWordFor(f, start, line.reasons) : 0;
          if (!f.summary.empty())
            recs.push_back(datedRecord(d, f.object, s, f.priority, f.summary, false, alarm));
          if (first && s == firstSlot && !f.note.empty())
            recs.push_back(datedRecord(d, f.object, s, f.priority + kNotePriorityOffset, f.note, true, 0));
        }
        first = false;
      }
      if (recs.empty()) {
        if (clipped)
          line.reasons.push_back("liegt außerhalb der Zeiteinteilung (" + clockText(division_.first()) +
                                 " bis " + clockText(division_.end) + ")");
        return result;
      }
      if (clipped) addOnce(line.reasons, "außerhalb der Zeiteinteilung liegender Teil weggelassen");
      if (rounded) addOnce(line.reasons, "auf die Zeitabschnitte gerundet");
    }
    if (recs.empty()) return result;
    if (place(recs, line)) result.written = 1;
    return result;
  }

  bool dayUsable(chr::sys_days d, ImportLine& line, bool reportRange) {
    if (!inCalendarRange(d)) {
      addOnce(line.reasons, "Datum außerhalb der Jahre 1900 bis 2100");
      return false;
    }
    if (!inRange(d)) {
      if (reportRange) addOnce(line.reasons, "außerhalb des gewählten Zeitraums");
      return false;
    }
    return true;
  }

  // Reads the stored record with rec's primaryKey (all 29 bytes equal) into
  // found; false when there is none.
  bool stored(const AppointmentRecord& rec, AppointmentRecord& found) {
    found = rec;
    if (access_.select(handle_, kPrimaryIndex) < 0 || access_.recFind(handle_, found.data()) != 1)
      return false;
    do {
      if (std::equal(found.primaryKeyBytes().begin(), found.primaryKeyBytes().end(),
                     rec.primaryKeyBytes().begin()))
        return true;
      if (found.primaryKey() != rec.primaryKey()) return false;
    } while (store::stepForward(access_, handle_, found.data()));
    return false;
  }

  static std::string keyOf(const AppointmentRecord& rec) {
    return std::string(rec.primaryKeyBytes().begin(), rec.primaryKeyBytes().end());
  }

  // Takes the records into the plan, or none of them when one meets a slot
  // that holds something else (unless overwrite is asked).
  bool place(std::vector<AppointmentRecord>& recs, ImportLine& line) {
    std::vector<PlannedRecord> out;
    bool any = false;
    for (AppointmentRecord& rec : recs) {
      const std::string key = keyOf(rec);
      if (const auto it = plannedKeys_.find(key); it != plannedKeys_.end()) {
        if (plan_.records[it->second].record == rec) continue;
        line.reasons.push_back("belegt durch ein anderes Ereignis dieser Datei: " + where(rec));
        return false;
      }
      AppointmentRecord old;
      if (stored(rec, old)) {
        AppointmentRecord cleaned = old;
        clearUnsetFields(cleaned, recordKindOf(cleaned));
        if (cleaned == rec) {
          addOnce(line.reasons, "schon vorhanden");
          continue;
        }
        if (!request_.overwrite) {
          line.reasons.push_back("belegt: " + where(rec) + " " + quoted(old.textUtf8()) + " bleibt");
          return false;
        }
        line.reasons.push_back("überschrieben: " + where(rec) + " " + quoted(old.textUtf8()));
        out.push_back({rec, true, old});
      } else {
        out.push_back({rec, false, {}});
      }
      any = true;
    }
    for (PlannedRecord& p : out) {
      plannedKeys_[keyOf(p.record)] = plan_.records.size();
      plan_.records.push_back(p);
    }
    return any;
  }

  std::string where(const AppointmentRecord& rec) const {
    const auto kind = recordKindOf(rec);
    if (kind == RecordKind::Fixed) return "fester Termin";
    const auto day = dayOfSort(rec.dateText());
    std::string s = (day ? dateText(*day) : rec.dateText()) + " " + rec.timeText();
    if (kind == RecordKind::Note) s += " (Notiz)";
    return s;
  }

  // ---- recurrence ------------------------------------------------------------

  static bool arrayEmpty(const short* a) { return a[0] == ICAL_RECURRENCE_ARRAY_MAX; }

  // Whether the rule fits a fixed appointment; why not, when it does not.
  bool fixedShape(const icalrecurrencetype& r, const EventFacts& f, std::string& why) const {
    const bool daily = r.freq == ICAL_DAILY_RECURRENCE && r.interval == 1 && arrayEmpty(r.by_day);
    if (r.freq != ICAL_WEEKLY_RECURRENCE && !daily) return false;
    if (r.interval < 1 || r.interval > 4) {
      why = "wöchentliche Wiederholung alle " + std::to_string(r.interval) +
            " Wochen: ein fester Termin wiederholt sich höchstens alle 4 Wochen; als einzelne Termine "
            "übernommen";
      return false;
    }
    if (!arrayEmpty(r.by_second) || !arrayEmpty(r.by_minute) || !arrayEmpty(r.by_hour) ||
        !arrayEmpty(r.by_month_day) || !arrayEmpty(r.by_year_day) || !arrayEmpty(r.by_week_no) ||
        !arrayEmpty(r.by_month) || !arrayEmpty(r.by_set_pos)) {
      why =
          "Wiederholungsregel mit Einschränkungen, die ein fester Termin nicht kennt; als einzelne Termine "
          "übernommen";
      return false;
    }
    for (int i = 0; i < ICAL_BY_DAY_SIZE && r.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
      if (icalrecurrencetype_day_position(r.by_day[i]) != 0) return false;
    if (r.interval > 1 && r.week_start != ICAL_MONDAY_WEEKDAY) {
      why = "Wochen beginnen nicht am Montag (WKST); als einzelne Termine übernommen";
      return false;
    }
    if (!f.allDay &&
        (f.end.day != f.start.day && !(f.end.day == f.start.day + chr::days(1) && f.end.minute == 0))) {
      why = "Termin über Mitternacht; als einzelne Termine übernommen";
      return false;
    }
    if (f.allDay && f.end.day != f.start.day + chr::days(1)) {
      why = "ganztägig über mehrere Tage; als einzelne Termine übernommen";
      return false;
    }
    return true;
  }

  // The occurrences of the rule from DTSTART, as local times; stops after
  // `limit` or past `last`.
  static std::vector<Moment> occurrences(const icalrecurrencetype& r, icaltimetype dtstart, int limit,
                                         std::optional<long long> lastMinute, bool& more) {
    std::vector<Moment> out;
    more = false;
    icalrecur_iterator* it = icalrecur_iterator_new(r, dtstart);
    if (!it) return out;
    for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
         t = icalrecur_iterator_next(it)) {
      const Moment m = momentOf(t);
      if (lastMinute && m.total() > *lastMinute) break;
      if (static_cast<int>(out.size()) >= limit) {
        more = true;
        break;
      }
      out.push_back(m);
    }
    icalrecur_iterator_free(it);
    return out;
  }

  std::optional<long long> rangeEndMinute() const {
    if (const auto d = dayOfSort(request_.toDay)) return Moment{*d, 1439}.total();
    return std::nullopt;
  }

  Result fixed(icalcomponent* e, const icalrecurrencetype& r, const EventFacts& f, ImportLine& line) {
    Result result;
    FixedRule rule;
    rule.objectCode = f.allObjects ? kAllObjects : f.object;
    rule.periodWeeks = r.interval;
    for (int i = 0; i < ICAL_BY_DAY_SIZE && r.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
      const int dow = icalrecurrencetype_day_day_of_week(r.by_day[i]);  // 1 Sunday .. 7 Saturday
      rule.weekdayMask |= static_cast<std::uint8_t>(1u << ((dow + 5) % 7));
    }
    if (r.freq == ICAL_DAILY_RECURRENCE) rule.weekdayMask = 0x7F;
    if (rule.weekdayMask == 0)
      rule.weekdayMask = static_cast<std::uint8_t>(1u << mondayBasedWeekday(f.start.day));
    rule.firstDay = sortText(f.start.day);
    // The last day.
    chr::sys_days last = f.start.day;
    if (!icaltime_is_null_time(r.until)) {
      const Moment until = momentOf(r.until);
      last = until.day;
      if (!r.until.is_date && !f.allDay && until.minute < f.start.minute) last -= chr::days(1);
    } else if (r.count > 0) {
      bool more = false;
      const auto all = occurrences(r, icalcomponent_get_dtstart(e), r.count, std::nullopt, more);
      if (!all.empty()) last = all.back().day;
    } else {
      const auto rangeEnd = dayOfSort(request_.toDay);
      last = rangeEnd ? *rangeEnd : f.start.day + chr::days(kDaysOfEndlessRule);
      line.reasons.push_back("Wiederholung ohne Ende: bis " + dateText(last) + " übernommen");
    }
    if (!inCalendarRange(f.start.day) || !inCalendarRange(last)) {
      line.reasons.push_back("Datum außerhalb der Jahre 1900 bis 2100");
      return result;
    }
    if ((!request_.toDay.empty() && rule.firstDay > request_.toDay) ||
        (!request_.fromDay.empty() && sortText(last) < request_.fromDay)) {
      line.reasons.push_back("außerhalb des gewählten Zeitraums");
      return result;
    }
    if (last <= f.start.day) {  // one occurrence: a plain appointment
      return single(f, f.start, line, true);
    }
    rule.lastDay = sortText(last);
    if (f.allDay) {
      rule.firstSlot = rule.lastSlot = 0;
    } else {
      if (!division_.valid) {
        line.reasons.push_back("Die Termindatei hat keine Zeiteinteilung.");
        return result;
      }
      const int from = f.start.minute;
      const int to = f.end.day == f.start.day ? std::max(f.end.minute, from + 1) : 1440;
      const int lo = std::max(from, division_.first()), hi = std::min(to, division_.end);
      if (lo >= hi) {
        line.reasons.push_back("liegt außerhalb der Zeiteinteilung (" + clockText(division_.first()) +
                               " bis " + clockText(division_.end) + ")");
        return result;
      }
      if (lo != from || hi != to)
        line.reasons.push_back("außerhalb der Zeiteinteilung liegender Teil weggelassen");
      rule.firstSlot = division_.slotAt(lo);
      rule.lastSlot = division_.slotAt(hi - 1);
      if (division_.starts[static_cast<std::size_t>(rule.firstSlot)] != lo ||
          division_.slotEnd(rule.lastSlot) != hi)
        line.reasons.push_back("auf die Zeitabschnitte gerundet");
    }
    std::string text = f.summary.empty() ? f.note : f.summary;
    if (text.size() > kFixedTextLimit) {
      text.resize(kFixedTextLimit);
      line.reasons.push_back("Text eines festen Termins auf 98 Zeichen gekürzt");
    }
    if (!f.summary.empty() && !f.note.empty())
      line.reasons.push_back("Notiz nicht übernommen (ein fester Termin hat keine)");
    AppointmentRecord rec;
    buildFixedKey(rec, rule);
    rec.setTimeText(labels_[static_cast<std::size_t>(rule.firstSlot)]);
    (void)rec.setText(text);  // cut above
    const Moment firstStart{f.start.day,
                            f.allDay ? 0 : division_.starts[static_cast<std::size_t>(rule.firstSlot)]};
    rec.setAlarmWord(alarmWordFor(f, f.allDay ? f.start : firstStart, line.reasons));
    clearUnsetFields(rec, RecordKind::Fixed);
    std::vector<AppointmentRecord> recs{rec};
    if (place(recs, line)) result.written = 1;
    return result;
  }

  Result expanded(icalcomponent* e, const icalrecurrencetype* r, const EventFacts& f, ImportLine& line) {
    Result result;
    std::set<long long> excluded;
    std::vector<Moment> starts;
    for (icalproperty* p = icalcomponent_get_first_property(e, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(e, ICAL_EXDATE_PROPERTY)) {
      const icaltimetype t = icalproperty_get_exdate(p);
      excluded.insert(t.is_date
                          ? Moment{daysOf(t.year, t.month, t.day), f.allDay ? 0 : f.start.minute}.total()
                          : momentOf(t).total());
    }
    std::optional<long long> last = rangeEndMinute();
    bool endless = false;
    if (r && icaltime_is_null_time(r->until) && r->count == 0 && !last) {
      last = Moment{f.start.day + chr::days(kDaysOfEndlessRule), 1439}.total();
      endless = true;
    }
    bool more = false;
    if (r) {
      starts = occurrences(*r, icalcomponent_get_dtstart(e), kMaxInstances, last, more);
    } else {
      starts.push_back(f.start);
    }
    for (icalproperty* p = icalcomponent_get_first_property(e, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(e, ICAL_RDATE_PROPERTY)) {
      const icaldatetimeperiodtype d = icalproperty_get_rdate(p);
      if (!icaltime_is_null_time(d.time))
        starts.push_back(d.time.is_date ? Moment{daysOf(d.time.year, d.time.month, d.time.day),
                                                 f.allDay ? 0 : f.start.minute}
                                        : momentOf(d.time));
    }
    std::sort(starts.begin(), starts.end(),
              [](const Moment& a, const Moment& b) { return a.total() < b.total(); });
    if (endless)
      line.reasons.push_back("Wiederholung ohne Ende: bis " + dateText(Moment::of(*last).day) +
                             " übernommen");
    if (more) line.reasons.push_back("mehr als 1000 Wiederholungen: nur die ersten 1000 übernommen");
    int taken = 0, outside = 0, refused = 0;
    long long previous = -1;
    for (const Moment& s : starts) {
      if (s.total() == previous || excluded.count(s.total())) continue;
      previous = s.total();
      if (!inRange(s.day)) {
        ++outside;
        continue;
      }
      ImportLine occurrence;
      if (single(f, s, occurrence, false).written)
        ++taken;
      else
        ++refused;
      // What became of each occurrence, said once for the series.
      for (const std::string& why : occurrence.reasons) addOnce(line.reasons, why);
    }
    if (r)
      line.reasons.push_back(std::to_string(taken) + (taken == 1 ? " Termin" : " Termine") + " angelegt");
    if (outside > 0) line.reasons.push_back(std::to_string(outside) + " außerhalb des gewählten Zeitraums");
    if (refused > 0)
      line.reasons.push_back(std::to_string(refused) +
                             " nicht übernommen (belegt oder außerhalb der Zeiteinteilung)");
    result.written = taken;
    return result;
  }

  store::RecordAccess& access_;
  int handle_;
  const std::vector<std::string>& labels_;
  const IcsImportRequest& request_;
  Division division_;
  std::map<int, std::string> names_;
  std::map<std::string, std::size_t> plannedKeys_;
  AppointmentRecord probe_;
  IcsImportPlan plan_;
};

}  // namespace

std::string unsupportedCharacterText(char32_t ch) {
  std::string shown;
  codec::appendUtf8(shown, ch);
  return "Das Zeichen \u201E" + shown + "\u201C kann in einer Termindatei nicht gespeichert werden.";
}

IcsImportPlan planIcsImport(store::RecordAccess& access, int handle, const std::vector<std::string>& labels,
                            const std::string& icsText, const IcsImportRequest& request) {
  if (handle <= 0 || access.select(handle, kPrimaryIndex) < 0) {
    IcsImportPlan plan;
    plan.report.error = "Die Termindatei lässt sich nicht lesen.";
    return plan;
  }
  Planner planner(access, handle, labels, request);
  return planner.run(icsText);
}

IcsImportReport importIcs(store::RecordAccess& access, int handle, const std::vector<std::string>& labels,
                          const std::string& icsText, const IcsImportRequest& request) {
  IcsImportPlan plan = planIcsImport(access, handle, labels, icsText, request);
  if (!plan.report.error.empty() || plan.records.empty()) return plan.report;
  return writeIcsImport(access, handle, std::move(plan));
}

}  // namespace orbilo::appointments::ical
