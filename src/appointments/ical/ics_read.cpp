#include "appointments/ical/ics_read.h"

#include <libical/ical.h>

#include <memory>

#include "appointments/ical/ics_split.h"

namespace orbilo::appointments::ical {
namespace {

namespace chr = std::chrono;

constexpr const char* kZone = "Europe/Berlin";

using ComponentPtr = std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)>;

icaltimezone* berlin() { return icaltimezone_get_builtin_timezone(kZone); }

// A date-time as local Berlin time; a floating time as it stands.
Moment momentOf(icaltimetype t) {
  if (!t.is_date && (t.zone != nullptr || icaltime_is_utc(t))) t = icaltime_convert_to_zone(t, berlin());
  return {dayOf(t.year, t.month, t.day), t.is_date ? 0 : t.hour * 60 + t.minute};
}

std::string tzidOf(icalproperty* p) {
  icalparameter* tz = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
  return tz ? icalparameter_get_tzid(tz) : "";
}

std::string textOf(const char* s) { return s ? s : ""; }

// DTSTART and DTEND; an end before the start is the start, an all-day
// event lasts a day at least.
void readTimes(icalcomponent* c, icalproperty* dtstart, IcsEvent& e) {
  const icaltimetype start = icalcomponent_get_dtstart(c);
  e.allDay = start.is_date != 0;
  if (!tzidOf(dtstart).empty() && start.zone == nullptr) e.notes.unknownZone = tzidOf(dtstart);
  e.start = momentOf(start);
  const icaltimetype end = icalcomponent_get_dtend(c);
  if (icaltime_is_null_time(end)) {
    e.end = e.allDay ? Moment{e.start.day + chr::days(1), 0} : e.start;
  } else {
    e.end = momentOf(end);
    if (e.allDay && !end.is_date) e.end = {e.end.day + chr::days(1), 0};
  }
  if (e.end.total() < e.start.total()) e.end = e.start;
  if (e.allDay && e.end.day <= e.start.day) e.end = {e.start.day + chr::days(1), 0};
}

void readAlarm(icalcomponent* c, IcsEvent& e) {
  icalcomponent* valarm = icalcomponent_get_first_component(c, ICAL_VALARM_COMPONENT);
  if (!valarm) return;
  e.notes.moreAlarms = icalcomponent_get_next_component(c, ICAL_VALARM_COMPONENT) != nullptr;
  icalproperty* trigger = icalcomponent_get_first_property(valarm, ICAL_TRIGGER_PROPERTY);
  if (!trigger) {
    e.notes.alarmWithoutTrigger = true;
    return;
  }
  const icaltriggertype t = icalproperty_get_trigger(trigger);
  IcsAlarm a;
  if (!icaltime_is_null_time(t.time)) {
    a.minutesBefore = e.start.total() - momentOf(t.time).total();
  } else {
    const long long offset = icaldurationtype_as_int(t.duration) / 60;  // minutes, negative before
    icalparameter* related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
    const bool fromEnd = related && icalparameter_get_related(related) == ICAL_RELATED_END;
    a.minutesBefore = (fromEnd ? e.start.total() - e.end.total() : 0) - offset;
  }
  icalproperty* repeat = icalcomponent_get_first_property(valarm, ICAL_REPEAT_PROPERTY);
  icalproperty* duration = icalcomponent_get_first_property(valarm, ICAL_DURATION_PROPERTY);
  a.repeat = repeat ? icalproperty_get_repeat(repeat) : 0;
  a.intervalMinutes = duration ? icaldurationtype_as_int(icalproperty_get_duration(duration)) / 60 : 0;
  e.alarm = a;
}

bool arrayEmpty(const short* a) { return a[0] == ICAL_RECURRENCE_ARRAY_MAX; }

IcsRule::Frequency frequencyOf(icalrecurrencetype_frequency f) {
  if (f == ICAL_WEEKLY_RECURRENCE) return IcsRule::Frequency::Weekly;
  if (f == ICAL_DAILY_RECURRENCE) return IcsRule::Frequency::Daily;
  return IcsRule::Frequency::Other;
}

IcsRule ruleParts(const icalrecurrencetype& r) {
  IcsRule rule;
  rule.frequency = frequencyOf(r.freq);
  rule.interval = r.interval;
  for (int i = 0; i < ICAL_BY_DAY_SIZE && r.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
    if (icalrecurrencetype_day_position(r.by_day[i]) != 0) rule.positionedDays = true;
    const int dow = icalrecurrencetype_day_day_of_week(r.by_day[i]);  // 1 Sunday .. 7 Saturday
    rule.weekdays |= static_cast<std::uint8_t>(1u << ((dow + 5) % 7));
  }
  rule.otherParts = !arrayEmpty(r.by_second) || !arrayEmpty(r.by_minute) || !arrayEmpty(r.by_hour) ||
                    !arrayEmpty(r.by_month_day) || !arrayEmpty(r.by_year_day) || !arrayEmpty(r.by_week_no) ||
                    !arrayEmpty(r.by_month) || !arrayEmpty(r.by_set_pos);
  rule.weeksFromMonday = r.week_start == ICAL_MONDAY_WEEKDAY;
  if (!icaltime_is_null_time(r.until)) {
    rule.until = momentOf(r.until);
    rule.untilIsDate = r.until.is_date != 0;
  }
  rule.count = r.count;
  return rule;
}

// The occurrences of the rule from DTSTART, as local times; stops after
// `limit` or past `lastMinute`.
std::vector<Moment> occurrences(const icalrecurrencetype& r, icaltimetype dtstart, int limit,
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

void readRule(icalcomponent* c, const IcsReadRange& range, IcsEvent& e) {
  icalproperty* p = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY);
  if (!p) return;
  const icalrecurrencetype r = icalproperty_get_rrule(p);
  IcsRule rule = ruleParts(r);
  const icaltimetype dtstart = icalcomponent_get_dtstart(c);
  if (r.count > 0 && rule.frequency != IcsRule::Frequency::Other) {
    bool more = false;
    const auto counted = occurrences(r, dtstart, r.count, std::nullopt, more);
    if (!counted.empty()) rule.lastCountedDay = counted.back().day;
  }
  std::optional<Day> last = range.lastDay;
  if (!rule.until && r.count == 0) {
    rule.openEndDay = last ? *last : e.start.day + chr::days(kDaysOfEndlessRule);
    last = rule.openEndDay;
  }
  std::optional<long long> lastMinute;
  if (last) lastMinute = Moment{*last, 1439}.total();
  rule.occurrences = occurrences(r, dtstart, kMaxOccurrences, lastMinute, rule.moreOccurrences);
  e.rule = rule;
}

// RDATE and EXDATE; a date alone stands at the start's minute.
void readDates(icalcomponent* c, IcsEvent& e) {
  const auto moment = [&](const icaltimetype& t) {
    return t.is_date ? Moment{dayOf(t.year, t.month, t.day), e.allDay ? 0 : e.start.minute} : momentOf(t);
  };
  for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY); p;
       p = icalcomponent_get_next_property(c, ICAL_EXDATE_PROPERTY))
    e.excludedDates.push_back(moment(icalproperty_get_exdate(p)));
  for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY); p;
       p = icalcomponent_get_next_property(c, ICAL_RDATE_PROPERTY)) {
    const icaldatetimeperiodtype d = icalproperty_get_rdate(p);
    if (!icaltime_is_null_time(d.time)) e.extraDates.push_back(moment(d.time));
  }
  if (icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY) ||
      icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY))
    e.hasDates = true;
}

void readCategories(icalcomponent* c, IcsEvent& e) {
  for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_CATEGORIES_PROPERTY); p;
       p = icalcomponent_get_next_property(c, ICAL_CATEGORIES_PROPERTY))
    if (const char* value = icalproperty_get_categories(p)) e.categories.emplace_back(value);
}

// LAST-MODIFIED, else DTSTAMP: when the peer last changed the event.
void readModified(icalcomponent* c, IcsEvent& e) {
  icalproperty* p = icalcomponent_get_first_property(c, ICAL_LASTMODIFIED_PROPERTY);
  if (p) {
    e.modified = static_cast<long long>(
        icaltime_as_timet_with_zone(icalproperty_get_lastmodified(p), icaltimezone_get_utc_timezone()));
  } else if ((p = icalcomponent_get_first_property(c, ICAL_DTSTAMP_PROPERTY))) {
    e.modified = static_cast<long long>(
        icaltime_as_timet_with_zone(icalproperty_get_dtstamp(p), icaltimezone_get_utc_timezone()));
  }
}

IcsEvent readEvent(icalcomponent* c, const IcsReadRange& range) {
  IcsEvent e;
  e.uid = textOf(icalcomponent_get_uid(c));
  e.summary = textOf(icalcomponent_get_summary(c));
  e.description = textOf(icalcomponent_get_description(c));
  icalproperty* dtstart = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
  if (!dtstart || icaltime_is_null_time(icalcomponent_get_dtstart(c))) {
    e.notes.noStart = true;
    return e;
  }
  readTimes(c, dtstart, e);
  readModified(c, e);
  e.notes.isOverride = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY) != nullptr;
  e.notes.cancelled = icalcomponent_get_status(c) == ICAL_STATUS_CANCELLED;
  if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_PRIORITY_PROPERTY))
    e.priority = icalproperty_get_priority(p);
  readCategories(c, e);
  readAlarm(c, e);
  readRule(c, range, e);
  readDates(c, e);
  return e;
}

ComponentPtr parsed(std::string_view text) {
  return {icalparser_parse_string(std::string(text).c_str()), &icalcomponent_free};
}

// Both passes over the text, each with a fresh cut from `cut`.
IcsReadResult readPieces(const std::function<std::unique_ptr<IcsSplitter>()>& cut, const IcsReadRange& range,
                         const IcsEventHandler& onEvent) {
  IcsReadResult result;
  // The first pass checks the frame and gathers the zones: an event finds
  // its TZID among them wherever the VTIMEZONE stands in the file.
  ComponentPtr zones(icalcomponent_new_vcalendar(), &icalcomponent_free);
  {
    const auto split = cut();
    while (const auto piece = split->next())
      if (piece->name == "VTIMEZONE" && piece->inCalendar)
        if (ComponentPtr zone = parsed(piece->text);
            zone && icalcomponent_isa(zone.get()) == ICAL_VTIMEZONE_COMPONENT)
          icalcomponent_add_component(zones.get(), zone.release());
    if (!split->problem().empty()) {
      result.status = IcsReadStatus::Damaged;
      result.problem = split->problem();
      return result;
    }
    if (!split->sawCalendar()) {
      result.status = IcsReadStatus::NoCalendar;
      return result;
    }
  }
  const auto split = cut();
  bool any = false;
  while (const auto piece = split->next()) {
    if (piece->name != "VEVENT" || !piece->inCalendar) continue;
    ComponentPtr event = parsed(piece->text);
    if (!event || icalcomponent_isa(event.get()) != ICAL_VEVENT_COMPONENT) continue;
    icalcomponent_add_component(zones.get(), event.get());
    IcsEvent e = readEvent(event.get(), range);
    icalcomponent_remove_component(zones.get(), event.get());
    e.line = piece->line;
    onEvent(e);
    any = true;
  }
  if (!split->problem().empty()) {  // the text changed between the passes
    result.status = IcsReadStatus::Damaged;
    result.problem = split->problem();
    return result;
  }
  if (!any) result.status = IcsReadStatus::NoEvents;
  return result;
}

}  // namespace

IcsReadResult readIcs(std::string_view text, const IcsReadRange& range, const IcsEventHandler& onEvent) {
  return readPieces([&] { return std::make_unique<IcsSplitter>(text); }, range, onEvent);
}

IcsReadResult readIcs(std::istream& in, const IcsReadRange& range, const IcsEventHandler& onEvent) {
  bool first = true;
  return readPieces(
      [&] {
        if (!first) {
          in.clear();
          in.seekg(0);
        }
        first = false;
        return std::make_unique<IcsSplitter>(in);
      },
      range, onEvent);
}

IcsReadResult readIcs(std::string_view text, const IcsReadRange& range) {
  std::vector<IcsEvent> events;
  {
    // Counted first, so that the events take the room they need and no more.
    std::size_t count = 0;
    IcsSplitter split(text);
    while (const auto piece = split.next()) count += piece->name == "VEVENT" && piece->inCalendar ? 1 : 0;
    events.reserve(count);
  }
  IcsReadResult result = readIcs(text, range, [&](const IcsEvent& e) { events.push_back(e); });
  result.events = std::move(events);
  return result;
}

}  // namespace orbilo::appointments::ical
