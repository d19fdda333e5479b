#include "appointments/ical/ics_write.h"

#include <libical/ical.h>

#include <map>
#include <memory>
#include <utility>

namespace orbilo::appointments::ical {
namespace {

constexpr const char* kZone = "Europe/Berlin";

using ComponentPtr = std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)>;

// libical 3.0 writes a CATEGORIES value and an X- value as given, without
// escaping a comma or semicolon in it (it takes CATEGORIES as the list
// already joined). An object name such as "Raum 2, Süd" would reach a peer
// as two categories. Such a name goes in as a token and is put back escaped
// into the finished text.
class NameValues {
 public:
  const std::string& put(const std::string& name) {
    const auto known = tokens_.find(name);
    if (known != tokens_.end()) return known->second;
    if (name.find_first_of(",;\\") == std::string::npos) return tokens_[name] = name;
    std::string escaped;
    for (char c : name) {
      if (c == ',' || c == ';' || c == '\\') escaped += '\\';
      escaped += c;
    }
    std::string token = "ORBILO-NAME-" + std::to_string(values_.size()) + "-";
    values_.emplace_back(token, escaped);
    return tokens_[name] = token;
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
  icalcomponent_add_property(e, icalproperty_new_uid(ev.uid.c_str()));
  icalcomponent_add_property(e, icalproperty_new_dtstamp(stamp));
  icalcomponent_add_property(e, icalproperty_new_summary(ev.summary.c_str()));
  if (!ev.description.empty())
    icalcomponent_add_property(e, icalproperty_new_description(ev.description.c_str()));
  if (ev.priority != 0) icalcomponent_add_property(e, icalproperty_new_priority(ev.priority));
  for (const std::string& c : ev.categories)
    icalcomponent_add_property(e, icalproperty_new_categories(names.put(c).c_str()));
  icalcomponent_add_property(e, withZone(icalproperty_new_dtstart(timeOf(ev.start, ev.allDay)), ev.allDay));
  icalcomponent_add_property(e, withZone(icalproperty_new_dtend(timeOf(ev.end, ev.allDay)), ev.allDay));
  if (ev.rule) addRule(e, *ev.rule, ev.allDay);
  if (ev.alarm) addAlarm(e, *ev.alarm, ev.summary);
  return e;
}

void addHeader(icalcomponent* cal, const std::string& calendarName, NameValues& names) {
  icalcomponent_add_property(cal, icalproperty_new_prodid("-//Orbilo//Terminplaner//DE"));
  icalcomponent_add_property(cal, icalproperty_new_version("2.0"));
  icalcomponent_add_property(cal, icalproperty_new_calscale("GREGORIAN"));
  if (!calendarName.empty()) {
    icalproperty* name = icalproperty_new_x(names.put(calendarName).c_str());
    icalproperty_set_x_name(name, "X-WR-CALNAME");
    icalcomponent_add_property(cal, name);
  }
  if (icaltimezone* zone = icaltimezone_get_builtin_timezone(kZone)) {
    icalcomponent* vtz = icalcomponent_new_clone(icaltimezone_get_component(zone));
    if (icalproperty* tzid = icalcomponent_get_first_property(vtz, ICAL_TZID_PROPERTY))
      icalproperty_set_tzid(tzid, kZone);
    icalcomponent_add_component(cal, vtz);
  }
}

}  // namespace

std::string writeIcs(const std::vector<IcsEvent>& events, const std::string& calendarName) {
  NameValues names;
  ComponentPtr cal(icalcomponent_new(ICAL_VCALENDAR_COMPONENT), &icalcomponent_free);
  addHeader(cal.get(), calendarName, names);
  const icaltimetype stamp = icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());
  for (const IcsEvent& ev : events) icalcomponent_add_component(cal.get(), eventOf(ev, names, stamp));
  char* text = icalcomponent_as_ical_string_r(cal.get());
  std::string out = names.fill(text ? text : "");
  icalmemory_free_buffer(text);
  return out;
}

}  // namespace orbilo::appointments::ical
