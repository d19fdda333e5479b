#include "appointments/ical/ics_export.h"

#include <libical/ical.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "records/appointments/alarm_word.h"
#include "records/appointments/appointment_record.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "records/fixed/fixed_appointments.h"
#include "store/access/record_walk.h"

namespace orbilo::appointments::ical {
namespace {

namespace chr = std::chrono;

constexpr const char* kZone = "Europe/Berlin";
constexpr int kDefaultStepMinutes = 60;

struct Day {
  int year = 0, month = 0, day = 0;
};

std::optional<Day> dayOfSort(const std::string& sort) {
  if (sort.size() != 8) return std::nullopt;
  for (char c : sort)
    if (c < '0' || c > '9') return std::nullopt;
  const Day d{std::stoi(sort.substr(0, 4)), std::stoi(sort.substr(4, 2)), std::stoi(sort.substr(6, 2))};
  const chr::year_month_day ymd{chr::year(d.year), chr::month(static_cast<unsigned>(d.month)),
                                chr::day(static_cast<unsigned>(d.day))};
  if (!ymd.ok()) return std::nullopt;
  return d;
}

chr::sys_days daysOf(const Day& d) {
  return chr::sys_days(chr::year_month_day{chr::year(d.year), chr::month(static_cast<unsigned>(d.month)),
                                           chr::day(static_cast<unsigned>(d.day))});
}

Day dayOf(chr::sys_days days) {
  const chr::year_month_day ymd(days);
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

// "dd.mm.yyyy" as the occurrence test takes it.
std::string dateText(const Day& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day, d.month, d.year);
  return buf;
}

int mondayBasedWeekday(chr::sys_days days) {
  return static_cast<int>((chr::weekday(days).c_encoding() + 6) % 7);
}

// Minutes after midnight of a slot label "08.00" or "8.30"; nothing for
// "Thema" or anything else.
std::optional<int> minutesOfLabel(const std::string& label) {
  const auto dot = label.find_first_of(".:");
  if (dot == std::string::npos || dot == 0 || dot > 2 || label.size() != dot + 3) return std::nullopt;
  for (std::size_t i = 0; i < label.size(); ++i)
    if (i != dot && (label[i] < '0' || label[i] > '9')) return std::nullopt;
  const int h = std::stoi(label.substr(0, dot)), m = std::stoi(label.substr(dot + 1));
  if (h > 23 || m > 59) return std::nullopt;
  return h * 60 + m;
}

std::string hex(const std::uint8_t* bytes, std::size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 0xF];
  }
  return out;
}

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

struct Slot {
  std::string text;  // UTF-8
  int priority = 0;
  std::uint32_t alarm = 0;
  std::string key;  // hex of the primary key
  std::string label;
};

// One day's records of one object: slot index -> appointment, -> note.
struct DayObject {
  std::map<int, Slot> appointments;
  std::map<int, Slot> notes;
};

struct FixedEntry {
  FixedRule rule;
  Slot slot;
};

using ComponentPtr = std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)>;

class Writer {
 public:
  Writer(const std::vector<std::string>& labels, const std::string& fileName)
      : labels_(labels), fileHash_(nameHash(fileName)) {
    // The step after the last label: that of the last two labels.
    if (labels_.size() >= 3) {
      const auto a = minutesOfLabel(labels_[labels_.size() - 2]);
      const auto b = minutesOfLabel(labels_.back());
      if (a && b && *b > *a) step_ = *b - *a;
    }
  }

  int indexOf(const std::string& label) const {
    for (std::size_t i = 0; i < labels_.size(); ++i)
      if (labels_[i] == label) return static_cast<int>(i);
    return -1;
  }

  // Start and end minute of slots first..last; nothing when a label is no time.
  std::optional<std::pair<int, int>> span(int first, int last, const std::string& firstLabel) const {
    const auto start = minutesOfLabel(first > 0 && first < static_cast<int>(labels_.size())
                                          ? labels_[static_cast<std::size_t>(first)]
                                          : firstLabel);
    if (!start) return std::nullopt;
    int end = -1;
    if (last >= 0 && last + 1 < static_cast<int>(labels_.size())) {
      if (const auto next = minutesOfLabel(labels_[static_cast<std::size_t>(last) + 1])) end = *next;
    }
    if (end < 0) {
      const auto lastStart = last > 0 && last < static_cast<int>(labels_.size())
                                 ? minutesOfLabel(labels_[static_cast<std::size_t>(last)])
                                 : start;
      end = (lastStart ? *lastStart : *start) + step_;
    }
    if (end <= *start) end = *start + step_;
    return std::make_pair(*start, end);
  }

  std::string uid(const std::string& key) const { return key + "-" + fileHash_ + "@orbilo"; }

 private:
  const std::vector<std::string>& labels_;
  std::string fileHash_;
  int step_ = kDefaultStepMinutes;
};

icaltimetype localTime(const Day& d, int minutes) {
  icaltimetype t = icaltime_null_time();
  t.year = d.year;
  t.month = d.month;
  t.day = d.day;
  t.hour = minutes / 60;
  t.minute = minutes % 60;
  t.is_date = 0;
  return t;
}

icaltimetype dateOnly(const Day& d) {
  icaltimetype t = icaltime_null_date();
  t.year = d.year;
  t.month = d.month;
  t.day = d.day;
  return t;
}

// A date-time property in Europe/Berlin, or a date.
icalproperty* withZone(icalproperty* p, const icaltimetype& t) {
  if (!t.is_date) icalproperty_add_parameter(p, icalparameter_new_tzid(kZone));
  return p;
}

void addAlarm(icalcomponent* event, std::uint32_t raw, int startMinute, bool allDay,
              const std::string& summary) {
  const AlarmWord word(raw);
  if (!word.isSet()) return;
  // Minutes from the first warning to the appointment's start (a topic's
  // start is its day's midnight).
  const int before = word.daysBefore() * 1440 + (allDay ? 0 : startMinute) - word.startMinute();
  icalcomponent* alarm = icalcomponent_new_valarm();
  icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
  icalcomponent_add_property(alarm, icalproperty_new_description(summary.c_str()));
  icaltriggertype trigger;
  trigger.time = icaltime_null_time();
  trigger.duration = icaldurationtype_from_int(-before * 60);
  icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
  const int interval = word.intervalMinutes();
  if (interval > 0 && before > 0 && before / interval > 0) {
    icalcomponent_add_property(alarm, icalproperty_new_repeat(before / interval));
    icalcomponent_add_property(alarm, icalproperty_new_duration(icaldurationtype_from_int(interval * 60)));
  }
  icalcomponent_add_component(event, alarm);
}

icalcomponent* newEvent(const std::string& uid, const std::string& summary, const std::string& description,
                        int priority, const std::vector<std::string>& categories, const icaltimetype& stamp) {
  icalcomponent* e = icalcomponent_new_vevent();
  icalcomponent_add_property(e, icalproperty_new_uid(uid.c_str()));
  icalcomponent_add_property(e, icalproperty_new_dtstamp(stamp));
  icalcomponent_add_property(e, icalproperty_new_summary(summary.c_str()));
  if (!description.empty()) icalcomponent_add_property(e, icalproperty_new_description(description.c_str()));
  if (const int p = icalPriority(priority)) icalcomponent_add_property(e, icalproperty_new_priority(p));
  for (const std::string& c : categories)
    icalcomponent_add_property(e, icalproperty_new_categories(c.c_str()));
  return e;
}

void addTimes(icalcomponent* e, const Day& day, std::optional<std::pair<int, int>> span) {
  if (!span) {
    icalcomponent_add_property(e, icalproperty_new_dtstart(dateOnly(day)));
    icalcomponent_add_property(e, icalproperty_new_dtend(dateOnly(dayOf(daysOf(day) + chr::days(1)))));
    return;
  }
  const icaltimetype start = localTime(day, span->first);
  icaltimetype end = localTime(day, span->second % 1440);
  if (span->second >= 1440) {
    const Day next = dayOf(daysOf(day) + chr::days(1));
    end = localTime(next, span->second - 1440);
  }
  icalcomponent_add_property(e, withZone(icalproperty_new_dtstart(start), start));
  icalcomponent_add_property(e, withZone(icalproperty_new_dtend(end), end));
}

bool inRange(const std::string& sort, const IcsExportRequest& r) {
  return (r.fromDay.empty() || sort >= r.fromDay) && (r.toDay.empty() || sort <= r.toDay);
}

std::string byDay(std::uint8_t mask) {
  static const char* names[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
  std::string out;
  for (int i = 0; i < 7; ++i)
    if (mask & (1u << i)) out += (out.empty() ? "" : ",") + std::string(names[i]);
  return out;
}

// libical 3.0 writes a CATEGORIES value and an X- value as given, without
// escaping a comma or semicolon in it (it takes CATEGORIES as the list
// already joined). An object name such as "Raum 2, Süd" would reach a peer
// as two categories. Such a name goes in as a token and is put back escaped
// into the finished text.
class NameValues {
 public:
  std::string put(const std::string& name) {
    if (name.find_first_of(",;\\") == std::string::npos) return name;
    std::string escaped;
    for (char c : name) {
      if (c == ',' || c == ';' || c == '\\') escaped += '\\';
      escaped += c;
    }
    std::string token = "ORBILO-NAME-" + std::to_string(values_.size()) + "-";
    values_.emplace_back(token, escaped);
    return token;
  }
  [[nodiscard]] std::string fill(std::string text) const {
    for (const auto& [token, escaped] : values_)
      for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at + escaped.size()))
        text.replace(at, token.size(), escaped);
    return text;
  }

 private:
  std::vector<std::pair<std::string, std::string>> values_;
};

}  // namespace

int icalPriority(int priority) {
  switch (priority) {
    case kPriorityNormal: return 9;
    case kPriorityImportant: return 5;
    case kPriorityMoreImportant: return 3;
    case kPriorityVeryImportant: return 1;
    default: return 0;
  }
}

IcsExport exportIcs(store::RecordAccess& access, int handle, const std::vector<std::string>& labels,
                    const IcsExportRequest& request) {
  IcsExport result;
  Writer writer(labels, request.fileName);
  std::map<std::tuple<std::string, int>, DayObject> days;  // (yyyymmdd, object)
  std::vector<FixedEntry> fixed;
  std::map<int, std::string> names;

  AppointmentRecord rec;
  if (handle <= 0 || access.select(handle, kPrimaryIndex) < 0) return result;
  // One record of index 0, whichever kind it is.
  const auto take = [&] {
    const std::string key = rec.primaryKey();
    const auto keyBytes = rec.primaryKeyBytes();
    if (!key.empty() && key.front() == kFixedMarker) {
      if (const auto rule = fixedRuleOf(rec)) {
        const bool mine =
            request.object == 0 || rule->objectCode == request.object || rule->objectCode == kAllObjects;
        if (mine && (request.toDay.empty() || rule->firstDay <= request.toDay) &&
            (request.fromDay.empty() || rule->lastDay >= request.fromDay))
          fixed.push_back(
              {*rule,
               {rec.textUtf8(), 0, rec.alarmWord(), hex(keyBytes.data(), kFixedKeyLength), rec.timeText()}});
      }
      return;
    }
    const int objectFromName = key.size() == 3 ? std::atoi(key.c_str()) - kObjectNameKeyOffset : 0;
    if (isObjectCode(objectFromName) && objectNameKey(objectFromName) == key) {
      names[objectFromName] = rec.textUtf8();
      return;
    }
    if (key.size() < 13 || !dayOfSort(key.substr(0, 8))) return;
    const int object = rec.objectCode();
    if (!isObjectCode(object) || key.compare(8, 4, objectCodeText(object)) != 0) return;
    if (request.object != 0 && object != request.object) return;
    const std::string sort = key.substr(0, 8);
    if (!inRange(sort, request)) return;
    const bool note = key.back() == kNoteSuffix;
    const std::string label = key.substr(12, key.size() - 12 - (note ? 1 : 0));
    int slot = writer.indexOf(label);
    if (slot < 0) slot = 1000 + rec.slotIndexByte();  // a label the division no longer has: on its own
    Slot s{rec.textUtf8(), note ? 0 : rec.priorityByte(), rec.alarmWord(), hex(keyBytes.data(), key.size()),
           label};
    DayObject& d = days[{sort, object}];
    (note ? d.notes : d.appointments)[slot] = s;
  };
  // Index 0 in key order from `from` until `past` says a key lies beyond.
  const auto walk = [&](const std::string& from, const auto& past) {
    rec.clear();
    rec.setPrimaryKey(from);
    if (access.recFind(handle, rec.data()) != 1) return;
    do {
      if (past(rec.primaryKey())) return;
      take();
    } while (store::stepForward(access, handle, rec.data()));
  };
  // The fixed appointments ("#..." sorts first), the object names, then the
  // dated records from the first day asked for: a month of a large file
  // reads that month only.
  walk(std::string(1, kFixedMarker),
       [](const std::string& key) { return key.empty() || key.front() != kFixedMarker; });
  for (int o = kFirstObject; o <= kLastObject; ++o) {
    rec.clear();
    rec.setPrimaryKey(objectNameKey(o));
    if (access.recRead(handle, rec.data()) == 1) names[o] = rec.textUtf8();
  }
  walk(request.fromDay.empty() ? std::string("0") : request.fromDay, [&](const std::string& key) {
    return !request.toDay.empty() && key.compare(0, 8, request.toDay) > 0;
  });

  NameValues nameValues;
  std::map<int, std::string> nameTokens;
  const auto nameOf = [&](int object) {
    if (!nameTokens.count(object)) {
      const auto it = names.find(object);
      nameTokens[object] =
          nameValues.put(it != names.end() && !it->second.empty() ? it->second : objectCodeText(object));
    }
    return nameTokens[object];
  };

  ComponentPtr cal(icalcomponent_new(ICAL_VCALENDAR_COMPONENT), &icalcomponent_free);
  icalcomponent_add_property(cal.get(), icalproperty_new_prodid("-//Orbilo//Terminplaner//DE"));
  icalcomponent_add_property(cal.get(), icalproperty_new_version("2.0"));
  icalcomponent_add_property(cal.get(), icalproperty_new_calscale("GREGORIAN"));
  if (request.object != 0) {
    icalproperty* name = icalproperty_new_x(nameOf(request.object).c_str());
    icalproperty_set_x_name(name, "X-WR-CALNAME");
    icalcomponent_add_property(cal.get(), name);
  }
  icaltimezone* zone = icaltimezone_get_builtin_timezone(kZone);
  if (zone) {
    icalcomponent* vtz = icalcomponent_new_clone(icaltimezone_get_component(zone));
    if (icalproperty* tzid = icalcomponent_get_first_property(vtz, ICAL_TZID_PROPERTY))
      icalproperty_set_tzid(tzid, kZone);
    icalcomponent_add_component(cal.get(), vtz);
  }
  const icaltimetype stamp = icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());

  for (const auto& [where, d] : days) {
    const auto& [sort, object] = where;
    const Day day = *dayOfSort(sort);
    const std::vector<std::string> categories{nameOf(object)};
    std::map<int, Slot> notesLeft = d.notes;
    for (auto it = d.appointments.begin(); it != d.appointments.end();) {
      const int first = it->first;
      const Slot& head = it->second;
      int last = first;
      std::string description;
      auto next = std::next(it);
      // The topic stands alone; a slot outside the division too.
      if (first > 0 && first < 1000)
        while (next != d.appointments.end() && next->first == last + 1 && next->second.text == head.text) {
          last = next->first;
          ++next;
        }
      for (int s = first; s <= last; ++s) {
        const auto n = notesLeft.find(s);
        if (n == notesLeft.end()) continue;
        if (description.find(n->second.text) == std::string::npos)
          description += (description.empty() ? "" : "\n") + n->second.text;
        notesLeft.erase(n);
      }
      icalcomponent* e =
          newEvent(writer.uid(head.key), head.text, description, head.priority, categories, stamp);
      const auto span = first == 0
                            ? std::nullopt
                            : writer.span(first < 1000 ? first : -1, last < 1000 ? last : -1, head.label);
      addTimes(e, day, span);
      addAlarm(e, head.alarm, span ? span->first : 0, !span, head.text);
      icalcomponent_add_component(cal.get(), e);
      ++result.events;
      it = next;
    }
    for (const auto& [slot, n] : notesLeft) {
      icalcomponent* e = newEvent(writer.uid(n.key), "", n.text, 0, categories, stamp);
      addTimes(
          e, day,
          slot == 0 ? std::nullopt : writer.span(slot < 1000 ? slot : -1, slot < 1000 ? slot : -1, n.label));
      icalcomponent_add_component(cal.get(), e);
      ++result.events;
    }
  }

  for (const FixedEntry& f : fixed) {
    const auto firstDay = dayOfSort(f.rule.firstDay);
    const auto lastDay = dayOfSort(f.rule.lastDay);
    if (!firstDay || !lastDay || f.rule.weekdayMask == 0 || f.rule.periodWeeks < 1 || f.rule.periodWeeks > 4)
      continue;
    // DTSTART is the first occurrence: within the period's weeks from the first day.
    std::optional<Day> start;
    for (chr::sys_days d = daysOf(*firstDay); d <= daysOf(*lastDay) && d < daysOf(*firstDay) + chr::days(35);
         d += chr::days(1)) {
      if (alarms::ruleOccursOn(f.rule, dateText(dayOf(d)), mondayBasedWeekday(d))) {
        start = dayOf(d);
        break;
      }
    }
    if (!start) continue;  // a rule that never occurs
    std::vector<std::string> categories;
    if (f.rule.objectCode == kAllObjects)
      for (int o = kFirstObject; o <= kLastObject; ++o) categories.push_back(nameOf(o));
    else
      categories.push_back(nameOf(f.rule.objectCode));
    icalcomponent* e = newEvent(writer.uid(f.slot.key), f.slot.text, "", 0, categories, stamp);
    const auto span =
        f.rule.firstSlot == 0 ? std::nullopt : writer.span(f.rule.firstSlot, f.rule.lastSlot, f.slot.label);
    addTimes(e, *start, span);
    // UNTIL in UTC, as a zoned DTSTART requires: the end of the last day in Berlin.
    icaltimetype until = localTime(*lastDay, 23 * 60 + 59);
    until.second = 59;
    if (zone) {
      until.zone = zone;
      until = icaltime_convert_to_zone(until, icaltimezone_get_utc_timezone());
    }
    const std::string rule = "FREQ=WEEKLY;WKST=MO;INTERVAL=" + std::to_string(f.rule.periodWeeks) +
                             ";BYDAY=" + byDay(f.rule.weekdayMask) +
                             ";UNTIL=" + (span ? icaltime_as_ical_string(until) : f.rule.lastDay);
    icalcomponent_add_property(e, icalproperty_new_rrule(icalrecurrencetype_from_string(rule.c_str())));
    addAlarm(e, f.slot.alarm, span ? span->first : 0, !span, f.slot.text);
    icalcomponent_add_component(cal.get(), e);
    ++result.events;
  }

  char* text = icalcomponent_as_ical_string_r(cal.get());
  result.text = nameValues.fill(text ? text : "");
  icalmemory_free_buffer(text);
  result.ok = true;
  return result;
}

}  // namespace orbilo::appointments::ical
