#include "appointments/ical/ics_write.h"

#include <libical/ical.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <utility>

namespace orbilo::appointments::ical {
namespace {

constexpr const char* kZone = "Europe/Berlin";

using ComponentPtr = std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)>;

// A text as RFC 5545 takes it: no control character but the tab and the
// line break (which libical writes as "\\n"); CR LF is one line break.
std::string withoutControls(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
      ++i;  // a C1 control
      continue;
    }
    if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) continue;
    out += static_cast<char>(c);
  }
  return out;
}

// A value of a list (CATEGORIES) or an X- property: comma, semicolon and
// backslash escaped.
std::string escapedValue(const std::string& value) {
  std::string escaped;
  for (char c : withoutControls(value)) {
    if (c == ',' || c == ';' || c == '\\') escaped += '\\';
    escaped += c == '\n' || c == '\t' ? ' ' : c;
  }
  return escaped;
}

// libical 3.0 writes a CATEGORIES value and an X- value as given, without
// escaping a comma or semicolon in it (it takes CATEGORIES as the list
// already joined). An object name such as "Raum 2, Süd" would reach a peer
// as two categories. Such a value goes in as a token and is put back
// escaped into the finished text.
class NameValues {
 public:
  // `escaped`: the value as it is to stand in the text.
  const std::string& put(const std::string& escaped) {
    const auto known = tokens_.find(escaped);
    if (known != tokens_.end()) return known->second;
    if (escaped.find('\\') == std::string::npos) return tokens_[escaped] = escaped;
    std::string token = "ORBILO-NAME-" + std::to_string(values_.size()) + "-";
    values_.emplace_back(token, escaped);
    return tokens_[escaped] = token;
  }
  [[nodiscard]] std::string fill(std::string text) const {
    for (const auto& [token, escaped] : values_)
      for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at + escaped.size()))
        text.replace(at, token.size(), escaped);
    return text;
  }

 private:
  std::map<std::string, std::string> tokens_;
  std::vector<std::pair<std::string, std::string>> values_;
};

icaltimetype timeOf(const Moment& m, bool date) {
  icaltimetype t = date ? icaltime_null_date() : icaltime_null_time();
  const std::chrono::year_month_day ymd(m.day);
  t.year = static_cast<int>(ymd.year());
  t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  if (!date) {
    t.hour = m.minute / 60;
    t.minute = m.minute % 60;
  }
  return t;
}

// A date-time property in Europe/Berlin, or a date.
icalproperty* withZone(icalproperty* p, bool date) {
  if (!date) icalproperty_add_parameter(p, icalparameter_new_tzid(kZone));
  return p;
}

void addAlarm(icalcomponent* event, const IcsAlarm& a, const std::string& summary) {
  icalcomponent* alarm = icalcomponent_new_valarm();
  icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
  icalcomponent_add_property(alarm, icalproperty_new_description(summary.c_str()));
  icaltriggertype trigger;
  trigger.time = icaltime_null_time();
  trigger.duration = icaldurationtype_from_int(static_cast<int>(-a.minutesBefore * 60));
  icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
  if (a.repeat > 0) {
    icalcomponent_add_property(alarm, icalproperty_new_repeat(a.repeat));
    icalcomponent_add_property(alarm,
                               icalproperty_new_duration(icaldurationtype_from_int(a.intervalMinutes * 60)));
  }
  icalcomponent_add_component(event, alarm);
}

std::string byDay(std::uint8_t mask) {
  static const char* names[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
  std::string out;
  for (int i = 0; i < 7; ++i)
    if (mask & (1u << i)) out += (out.empty() ? "" : ",") + std::string(names[i]);
  return out;
}

// UNTIL in UTC, as a zoned DTSTART requires: the end of the last day in
// Berlin; a date for an all-day rule.
std::string untilText(const IcsRule& rule, bool allDay) {
  const Day last = rule.until ? rule.until->day : Day{};
  if (allDay) return calendarDayOf(last).sortText();
  icaltimetype until = timeOf({last, 23 * 60 + 59}, false);
  until.second = 59;
  if (icaltimezone* zone = icaltimezone_get_builtin_timezone(kZone)) {
    until.zone = zone;
    until = icaltime_convert_to_zone(until, icaltimezone_get_utc_timezone());
  }
  return icaltime_as_ical_string(until);
}

void addRule(icalcomponent* e, const IcsRule& rule, bool allDay) {
  const std::string text = "FREQ=WEEKLY;WKST=MO;INTERVAL=" + std::to_string(rule.interval) +
                           ";BYDAY=" + byDay(rule.weekdays) + ";UNTIL=" + untilText(rule, allDay);
  icalcomponent_add_property(e, icalproperty_new_rrule(icalrecurrencetype_from_string(text.c_str())));
}

icalcomponent* eventOf(const IcsEvent& ev, NameValues& names, const icaltimetype& stamp) {
  icalcomponent* e = icalcomponent_new_vevent();
  const std::string summary = withoutControls(ev.summary);
  icalcomponent_add_property(e, icalproperty_new_uid(ev.uid.c_str()));
  if (ev.modified != 0) {
    // The event's own stamp: the same event is written as the same text.
    const icaltimetype at =
        icaltime_from_timet_with_zone(static_cast<time_t>(ev.modified), 0, icaltimezone_get_utc_timezone());
    icalcomponent_add_property(e, icalproperty_new_dtstamp(at));
    icalcomponent_add_property(e, icalproperty_new_lastmodified(at));
  } else {
    icalcomponent_add_property(e, icalproperty_new_dtstamp(stamp));
  }
  if (ev.sequence != 0) icalcomponent_add_property(e, icalproperty_new_sequence(ev.sequence));
  icalcomponent_add_property(e, icalproperty_new_summary(summary.c_str()));
  if (const std::string description = withoutControls(ev.description); !description.empty())
    icalcomponent_add_property(e, icalproperty_new_description(description.c_str()));
  if (ev.priority != 0) icalcomponent_add_property(e, icalproperty_new_priority(ev.priority));
  if (!ev.categories.empty()) {
    // One line with every value: several CATEGORIES lines are allowed, but
    // peers show only one of them.
    std::string values;
    for (const std::string& c : ev.categories) values += (values.empty() ? "" : ",") + escapedValue(c);
    icalcomponent_add_property(e, icalproperty_new_categories(names.put(values).c_str()));
  }
  icalcomponent_add_property(e, withZone(icalproperty_new_dtstart(timeOf(ev.start, ev.allDay)), ev.allDay));
  icalcomponent_add_property(e, withZone(icalproperty_new_dtend(timeOf(ev.end, ev.allDay)), ev.allDay));
  if (ev.rule) addRule(e, *ev.rule, ev.allDay);
  if (ev.alarm) addAlarm(e, *ev.alarm, summary);
  return e;
}

std::string textOf(icalcomponent* c, const NameValues& names) {
  char* text = icalcomponent_as_ical_string_r(c);
  std::string out = names.fill(text ? text : "");
  icalmemory_free_buffer(text);
  return out;
}

// One STANDARD or DAYLIGHT part of a zone and the moments it begins (local
// times), for an open rule only up to the year asked for.
struct Observance {
  icalcomponent* part = nullptr;
  std::vector<icaltimetype> onsets;
  bool open = false;  // a rule without UNTIL or COUNT
};

Observance observanceOf(icalcomponent* part, int upToYear) {
  constexpr int kMostOnsets = 1000;
  Observance o{part, {icalcomponent_get_dtstart(part)}, false};
  for (icalproperty* p = icalcomponent_get_first_property(part, ICAL_RDATE_PROPERTY); p;
       p = icalcomponent_get_next_property(part, ICAL_RDATE_PROPERTY))
    o.onsets.push_back(icalproperty_get_rdate(p).time);
  if (icalproperty* p = icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY)) {
    icalrecurrencetype r = icalproperty_get_rrule(p);
    o.open = icaltime_is_null_time(r.until) && r.count == 0;
    // UNTIL is in UTC, the onsets are local times before the change: the
    // last onset would be missed by the hours of TZOFFSETFROM.
    if (!icaltime_is_null_time(r.until) && icaltime_is_utc(r.until))
      if (icalproperty* from = icalcomponent_get_first_property(part, ICAL_TZOFFSETFROM_PROPERTY)) {
        r.until = icaltime_add(r.until, icaldurationtype_from_int(icalproperty_get_tzoffsetfrom(from)));
        r.until.zone = nullptr;
      }
    if (icalrecur_iterator* it = icalrecur_iterator_new(r, o.onsets.front())) {
      for (icaltimetype t = icalrecur_iterator_next(it);
           !icaltime_is_null_time(t) && (!o.open || t.year <= upToYear) && o.onsets.size() < kMostOnsets;
           t = icalrecur_iterator_next(it))
        o.onsets.push_back(t);
      icalrecur_iterator_free(it);
    }
  }
  std::sort(o.onsets.begin(), o.onsets.end(),
            [](const icaltimetype& a, const icaltimetype& b) { return icaltime_compare(a, b) < 0; });
  return o;
}

std::string offsetsOf(icalcomponent* part) {
  std::string out = std::to_string(icalcomponent_isa(part));
  for (const icalproperty_kind k : {ICAL_TZOFFSETFROM_PROPERTY, ICAL_TZOFFSETTO_PROPERTY})
    if (icalproperty* p = icalcomponent_get_first_property(part, k))
      out += " " + std::to_string(k == ICAL_TZOFFSETFROM_PROPERTY ? icalproperty_get_tzoffsetfrom(p)
                                                                  : icalproperty_get_tzoffsetto(p));
  return out;
}

// The rule of a part without its end, to see that a rule cut at some year
// goes on unchanged in the next part.
std::string ruleWithoutEnd(icalcomponent* part) {
  icalproperty* p = icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY);
  if (!p) return {};
  icalrecurrencetype r = icalproperty_get_rrule(p);
  r.until = icaltime_null_time();
  r.count = 0;
  char* text = icalrecurrencetype_as_string_r(&r);
  std::string out = text ? text : "";
  icalmemory_free_buffer(text);
  return out;
}

// Europe/Berlin as far as a calendar from `firstYear` on needs it: the part
// in force when that year begins and every part that begins later. A part
// whose rule ends is written as its onsets (RDATE): a rule with UNTIL in a
// zone is what python3-icalendar 4 cannot read. The whole zone goes back to
// 1893.
std::string zoneText(int firstYear) {
  icaltimezone* zone = icaltimezone_get_builtin_timezone(kZone);
  if (!zone) return {};
  ComponentPtr vtz(icalcomponent_new_clone(icaltimezone_get_component(zone)), &icalcomponent_free);
  if (icalproperty* tzid = icalcomponent_get_first_property(vtz.get(), ICAL_TZID_PROPERTY))
    icalproperty_set_tzid(tzid, kZone);
  std::vector<Observance> parts;
  for (icalcomponent* c = icalcomponent_get_first_component(vtz.get(), ICAL_ANY_COMPONENT); c;
       c = icalcomponent_get_next_component(vtz.get(), ICAL_ANY_COMPONENT))
    parts.push_back(observanceOf(c, firstYear));
  // libical's data cuts the present rules at 2037 and goes on with the same
  // rules after: one open rule from the earlier start says the same.
  for (Observance& cut : parts) {
    const std::string rule = ruleWithoutEnd(cut.part);
    if (cut.open || rule.empty()) continue;
    for (Observance& next : parts)
      if (next.open && next.part != cut.part && offsetsOf(next.part) == offsetsOf(cut.part) &&
          ruleWithoutEnd(next.part) == rule) {
        icalproperty* p = icalcomponent_get_first_property(cut.part, ICAL_RRULE_PROPERTY);
        icalrecurrencetype r = icalproperty_get_rrule(p);
        r.until = icaltime_null_time();
        icalproperty_set_rrule(p, r);
        cut.open = true;
        icalcomponent_remove_component(vtz.get(), next.part);
        icalcomponent_free(next.part);
        next.part = nullptr;
        break;
      }
  }
  icaltimetype yearStart = icaltime_null_time();
  yearStart.year = firstYear, yearStart.month = 1, yearStart.day = 1;
  icaltimetype inForce = icaltime_null_time();
  for (const Observance& o : parts)
    for (const icaltimetype& t : o.onsets)
      if (o.part && icaltime_compare(t, yearStart) < 0 &&
          (icaltime_is_null_time(inForce) || icaltime_compare(t, inForce) > 0))
        inForce = t;
  for (Observance& o : parts) {
    if (!o.part || o.open) continue;
    std::vector<icaltimetype> kept;
    for (const icaltimetype& t : o.onsets)
      if (icaltime_is_null_time(inForce) || icaltime_compare(t, inForce) >= 0) kept.push_back(t);
    if (kept.empty()) {
      icalcomponent_remove_component(vtz.get(), o.part);
      icalcomponent_free(o.part);
      continue;
    }
    for (const icalproperty_kind k : {ICAL_RRULE_PROPERTY, ICAL_RDATE_PROPERTY})
      while (icalproperty* p = icalcomponent_get_first_property(o.part, k)) {
        icalcomponent_remove_property(o.part, p);
        icalproperty_free(p);
      }
    icalcomponent_set_dtstart(o.part, kept.front());
    for (std::size_t i = 1; i < kept.size(); ++i) {
      icaldatetimeperiodtype rdate{};
      rdate.time = kept[i];
      rdate.period = icalperiodtype_null_period();
      icalcomponent_add_property(o.part, icalproperty_new_rdate(rdate));
    }
  }
  return textOf(vtz.get(), NameValues());
}

}  // namespace

IcsWriter::IcsWriter(Sink sink, std::string calendarName)
    : sink_(std::move(sink)), calendarName_(std::move(calendarName)) {
  stamp_ = icaltime_as_ical_string(icaltime_current_time_with_zone(icaltimezone_get_utc_timezone()));
}

IcsWriter::~IcsWriter() = default;

void IcsWriter::put(std::string_view text) {
  if (ok_ && !sink_(text)) ok_ = false;
}

void IcsWriter::begin(Day firstDay) {
  begun_ = true;
  NameValues names;
  ComponentPtr cal(icalcomponent_new(ICAL_VCALENDAR_COMPONENT), &icalcomponent_free);
  icalcomponent_add_property(cal.get(), icalproperty_new_prodid("-//Orbilo//Terminplaner//DE"));
  icalcomponent_add_property(cal.get(), icalproperty_new_version("2.0"));
  icalcomponent_add_property(cal.get(), icalproperty_new_calscale("GREGORIAN"));
  if (!calendarName_.empty()) {
    icalproperty* name = icalproperty_new_x(names.put(escapedValue(calendarName_)).c_str());
    icalproperty_set_x_name(name, "X-WR-CALNAME");
    icalcomponent_add_property(cal.get(), name);
  }
  std::string header = textOf(cal.get(), names);
  const std::string end = "END:VCALENDAR\r\n";
  if (header.size() >= end.size() && header.compare(header.size() - end.size(), end.size(), end) == 0)
    header.resize(header.size() - end.size());
  put(header);
  put(zoneText(static_cast<int>(std::chrono::year_month_day(firstDay).year())));
}

void IcsWriter::add(const IcsEvent& event) {
  NameValues names;
  ComponentPtr e(eventOf(event, names, icaltime_from_string(stamp_.c_str())), &icalcomponent_free);
  put(textOf(e.get(), names));
}

void IcsWriter::end() { put("END:VCALENDAR\r\n"); }

std::string writeIcs(const std::vector<IcsEvent>& events, const std::string& calendarName) {
  std::string out;
  IcsWriter writer(
      [&](std::string_view text) {
        out += text;
        return true;
      },
      calendarName);
  Day first = events.empty() ? Day{} : events.front().start.day;
  for (const IcsEvent& e : events) first = std::min(first, e.start.day);
  writer.begin(first);
  for (const IcsEvent& e : events) writer.add(e);
  writer.end();
  return out;
}

}  // namespace orbilo::appointments::ical
