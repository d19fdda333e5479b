#include "appointments/ical/ics_read.h"

#include <libical/ical.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "appointments/ical/ics_split.h"

namespace orbilo::appointments::ical {
namespace {

namespace chr = std::chrono;

constexpr const char* kZone = "Europe/Berlin";
constexpr int kLastYear = 2100;  // the store holds no later day: no rule is followed beyond it
// Rules by the hour, minute or second are followed kFineSteps steps from
// their start at most: libical tries every step, also those a BY part
// rules out, and a rule that matches nothing would run for minutes.
// A VTIMEZONE of the file is used only when each of its parts repeats
// yearly and all of them together change the offset this often at most
// up to kLastYear: libical expands every change before it converts a time.
constexpr int kZoneChanges = 5000;

using ComponentPtr = std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)>;

icaltimezone* berlin() { return icaltimezone_get_builtin_timezone(kZone); }

// A date-time as local Berlin time; a floating time as it stands.
Moment momentOf(icaltimetype t) {
  if (!t.is_date && (t.zone != nullptr || icaltime_is_utc(t))) t = icaltime_convert_to_zone(t, berlin());
  return {dayOf(t.year, t.month, t.day), t.is_date ? 0 : t.hour * 60 + t.minute};
}

std::string tzidOf(icalproperty* p) {
  icalparameter* tz = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
  const char* id = tz ? icalparameter_get_tzid(tz) : nullptr;
  return id ? id : "";
}

std::string textOf(const char* s) { return s ? s : ""; }

std::string valueText(icalproperty* p) {
  const char* name = icalproperty_get_property_name(p);
  return textOf(name) + ":" + textOf(icalproperty_get_value_as_string(p));
}

// A date or time that names a real moment; libical takes 20271332T256161
// and would carry the excess into later days.
bool possible(const icaltimetype& t) {
  if (icaltime_is_null_time(t) || t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > icaltime_days_in_month(t.month, t.year))
    return false;
  return t.is_date ||
         (t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 60);
}

bool arrayEmpty(const short* a) { return a[0] == ICAL_RECURRENCE_ARRAY_MAX; }

template <std::size_t N>
bool anyOutside(const short (&a)[N], int low, int high, bool signedValues) {
  for (std::size_t i = 0; i < N && a[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
    const int v = signedValues ? std::abs(a[i]) : a[i];
    if (v < low || v > high || (!signedValues && a[i] < 0)) return true;
  }
  return false;
}

// Whether a rule libical has read still says what RFC 5545 lets it say;
// libical takes a month 13, week 54, day 367 of the year, RSCALE and
// ordinals in a weekly rule without a word.
bool ruleReadable(const icalrecurrencetype& r) {
  if (r.freq == ICAL_NO_RECURRENCE || r.interval < 1 || r.rscale != nullptr) return false;
  if (anyOutside(r.by_month, 1, 12, false) || anyOutside(r.by_week_no, 1, 53, true) ||
      anyOutside(r.by_year_day, 1, 366, true) || anyOutside(r.by_month_day, 1, 31, true) ||
      anyOutside(r.by_set_pos, 1, 366, true))
    return false;
  const bool ordinalsAllowed = r.freq == ICAL_MONTHLY_RECURRENCE || r.freq == ICAL_YEARLY_RECURRENCE;
  for (int i = 0; i < ICAL_BY_DAY_SIZE && r.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
    const int position = std::abs(icalrecurrencetype_day_position(r.by_day[i]));
    if (position != 0 && (!ordinalsAllowed || position > (r.freq == ICAL_MONTHLY_RECURRENCE ? 5 : 53)))
      return false;
  }
  return true;
}

bool fineFrequency(icalrecurrencetype_frequency f) {
  return f == ICAL_SECONDLY_RECURRENCE || f == ICAL_MINUTELY_RECURRENCE || f == ICAL_HOURLY_RECURRENCE;
}

// The time zones a calendar names, each TZID looked up once: libical's
// built-in zone where it knows the name (a file's own VTIMEZONE is often
// cut short), else the file's VTIMEZONE when its expansion is bounded.
class ZoneBook {
 public:
  ZoneBook() = default;
  ZoneBook(const ZoneBook&) = delete;
  ZoneBook& operator=(const ZoneBook&) = delete;
  ~ZoneBook() {
    for (icaltimezone* z : owned_) icaltimezone_free(z, 1);
  }

  void addFileZones(icalcomponent* calendar) {
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT)) {
      icalproperty* id = icalcomponent_get_first_property(c, ICAL_TZID_PROPERTY);
      if (id && icalproperty_get_tzid(id)) fileZones_.emplace(icalproperty_get_tzid(id), c);
    }
  }

  // The zone of `tzid`; nothing with the reason in notes.
  icaltimezone* zone(const std::string& tzid, IcsReadNotes& notes) {
    const auto [it, fresh] = found_.try_emplace(tzid);
    if (fresh) it->second = lookUp(tzid);
    if (!it->second.zone && notes.unknownZone.empty() && notes.refusedZone.empty())
      (it->second.refused ? notes.refusedZone : notes.unknownZone) = tzid;
    return it->second.zone;
  }

 private:
  struct Found {
    icaltimezone* zone = nullptr;
    bool refused = false;
  };

  Found lookUp(const std::string& tzid) {
    if (icaltimezone* z = icaltimezone_get_builtin_timezone(tzid.c_str())) return {z, false};
    if (icaltimezone* z = icaltimezone_get_builtin_timezone_from_tzid(tzid.c_str())) return {z, false};
    const auto it = fileZones_.find(tzid);
    if (it == fileZones_.end()) return {};
    if (!bounded(it->second)) return {nullptr, true};
    icaltimezone* z = icaltimezone_new();
    if (!icaltimezone_set_component(z, icalcomponent_new_clone(it->second))) {
      icaltimezone_free(z, 1);
      return {nullptr, true};
    }
    owned_.push_back(z);
    return {z, false};
  }

  // Every part repeats yearly at most, and the changes up to kLastYear are
  // few enough to expand; counted here, with the same iterator libical
  // expands with, and stopped at the bound.
  static bool bounded(icalcomponent* vtimezone) {
    int changes = 0;
    for (icalcomponent* part = icalcomponent_get_first_component(vtimezone, ICAL_ANY_COMPONENT); part;
         part = icalcomponent_get_next_component(vtimezone, ICAL_ANY_COMPONENT)) {
      if (icalcomponent_get_first_property(part, ICAL_XLICERROR_PROPERTY)) return false;
      icalproperty* start = icalcomponent_get_first_property(part, ICAL_DTSTART_PROPERTY);
      if (!start || !possible(icalproperty_get_dtstart(start))) return false;
      for (icalproperty* p = icalcomponent_get_first_property(part, ICAL_RDATE_PROPERTY); p;
           p = icalcomponent_get_next_property(part, ICAL_RDATE_PROPERTY))
        if (++changes > kZoneChanges) return false;
      for (icalproperty* p = icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY); p;
           p = icalcomponent_get_next_property(part, ICAL_RRULE_PROPERTY)) {
        icalrecurrencetype r = icalproperty_get_rrule(p);
        if (r.freq != ICAL_YEARLY_RECURRENCE || !arrayEmpty(r.by_second) || !arrayEmpty(r.by_minute) ||
            !arrayEmpty(r.by_hour))
          return false;
        icaltimetype end = icaltime_null_time();
        end.year = kLastYear + 1;
        end.month = end.day = 1;
        if (icaltime_is_null_time(r.until) || icaltime_compare(r.until, end) > 0) r.until = end;
        icalrecur_iterator* it = icalrecur_iterator_new(r, icalproperty_get_dtstart(start));
        if (!it) return false;
        for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
             t = icalrecur_iterator_next(it))
          if (++changes > kZoneChanges) break;
        icalrecur_iterator_free(it);
        if (changes > kZoneChanges) return false;
      }
    }
    return true;
  }

  std::map<std::string, icalcomponent*> fileZones_;
  std::map<std::string, Found> found_;
  std::vector<icaltimezone*> owned_;
};

// Reads one component's times, each in the zone its TZID names.
class EventReader {
 public:
  EventReader(icalcomponent* c, ZoneBook& zones, const IcsReadRange& range, IcsEvent& e)
      : c_(c), zones_(zones), range_(range), e_(e) {}

  void read();

 private:
  // The value of a time property with its zone; false (noted) when it
  // names no real moment.
  bool zoned(icalproperty* p, icaltimetype& t) {
    if (!possible(t)) {
      if (e_.notes.badValue.empty()) e_.notes.badValue = valueText(p);
      return false;
    }
    const std::string tzid = tzidOf(p);
    if (!t.is_date && !icaltime_is_utc(t) && !tzid.empty()) t.zone = zones_.zone(tzid, e_.notes);
    return true;
  }
  bool readTimes(icalproperty* dtstart);
  void readAlarm();
  void readRules();
  void readDates();
  void readRecurrenceId();
  void readCategories();
  void readErrors();
  struct Expansion {
    std::vector<Moment> occurrences;
    bool more = false;
    std::optional<Day> lastDay;  // the rule's last occurrence (followed to its end)
    bool steady = true;
    bool cut = false;   // a fine rule stopped after kFineSteps steps
    bool none = false;  // the rule has no occurrence at all
  };
  Expansion expand(icalrecurrencetype r, int limit, std::optional<long long> lastMinute) const;
  Moment dateMoment(const icaltimetype& t) const {
    return t.is_date ? Moment{dayOf(t.year, t.month, t.day), e_.allDay ? 0 : e_.start.minute} : momentOf(t);
  }

  icalcomponent* c_;
  ZoneBook& zones_;
  const IcsReadRange& range_;
  IcsEvent& e_;
  icaltimetype start_{};  // DTSTART with its zone
};

// DTSTART and DTEND (or DURATION); an all-day event lasts a day at least.
bool EventReader::readTimes(icalproperty* dtstart) {
  start_ = icalproperty_get_dtstart(dtstart);
  if (!zoned(dtstart, start_)) return false;
  e_.allDay = start_.is_date != 0;
  e_.start = momentOf(start_);
  icaltimetype end = icaltime_null_time();
  if (icalproperty* p = icalcomponent_get_first_property(c_, ICAL_DTEND_PROPERTY)) {
    end = icalproperty_get_dtend(p);
    if (!zoned(p, end)) return false;
  } else if (icalproperty* d = icalcomponent_get_first_property(c_, ICAL_DURATION_PROPERTY)) {
    const icaldurationtype length = icalproperty_get_duration(d);
    if (length.is_neg && icaldurationtype_as_int(length) != 0) {
      e_.notes.endBeforeStart = true;
      return false;
    }
    end = icaltime_add(start_, length);
  }
  if (icaltime_is_null_time(end)) {
    e_.end = e_.allDay ? Moment{e_.start.day + chr::days(1), 0} : e_.start;
  } else {
    e_.end = momentOf(end);
    if (e_.allDay && !end.is_date) e_.end = {e_.end.day + chr::days(1), 0};
  }
  if (e_.end.total() < e_.start.total()) {
    e_.notes.endBeforeStart = true;
    return false;
  }
  if (e_.allDay && e_.end.day <= e_.start.day) e_.end = {e_.start.day + chr::days(1), 0};
  return true;
}

void EventReader::readAlarm() {
  icalcomponent* valarm = icalcomponent_get_first_component(c_, ICAL_VALARM_COMPONENT);
  if (!valarm) return;
  e_.notes.moreAlarms = icalcomponent_get_next_component(c_, ICAL_VALARM_COMPONENT) != nullptr;
  icalproperty* trigger = icalcomponent_get_first_property(valarm, ICAL_TRIGGER_PROPERTY);
  if (!trigger) {
    e_.notes.alarmWithoutTrigger = true;
    return;
  }
  const icaltriggertype t = icalproperty_get_trigger(trigger);
  IcsAlarm a;
  if (!icaltime_is_null_time(t.time)) {
    if (!possible(t.time)) {
      e_.notes.alarmWithoutTrigger = true;
      return;
    }
    a.minutesBefore = e_.start.total() - momentOf(t.time).total();
  } else {
    const long long offset = icaldurationtype_as_int(t.duration) / 60;  // minutes, negative before
    icalparameter* related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
    const bool fromEnd = related && icalparameter_get_related(related) == ICAL_RELATED_END;
    a.minutesBefore = (fromEnd ? e_.start.total() - e_.end.total() : 0) - offset;
  }
  icalproperty* repeat = icalcomponent_get_first_property(valarm, ICAL_REPEAT_PROPERTY);
  icalproperty* duration = icalcomponent_get_first_property(valarm, ICAL_DURATION_PROPERTY);
  a.repeat = repeat ? icalproperty_get_repeat(repeat) : 0;
  a.intervalMinutes = duration ? icaldurationtype_as_int(icalproperty_get_duration(duration)) / 60 : 0;
  e_.alarm = a;
}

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

// The occurrences of the rule from DTSTART as local times: at most
// `limit`, none past `lastMinute`; the rule itself is followed to its
// COUNT, its UNTIL or kLastYear, a fine one kFineSteps steps at most.
EventReader::Expansion EventReader::expand(icalrecurrencetype r, int limit,
                                           std::optional<long long> lastMinute) const {
  Expansion x;
  const int count = r.count;
  r.count = 0;  // counted here, so that the end below always holds
  icaltimetype end = start_;
  end.year = kLastYear + 1;
  end.month = end.day = 1;
  end.hour = end.minute = end.second = 0;
  bool fineEnd = false;
  if (fineFrequency(r.freq)) {
    const long long step = r.freq == ICAL_SECONDLY_RECURRENCE   ? 1
                           : r.freq == ICAL_MINUTELY_RECURRENCE ? 60
                                                                : 3600;
    const long long seconds =
        std::min(static_cast<long long>(kFineSteps) * step * r.interval, 2'000'000'000LL);
    icaltimetype fine = icaltime_add(start_, icaldurationtype_from_int(static_cast<int>(seconds)));
    if (icaltime_compare(fine, end) < 0) {
      end = fine;
      fineEnd = !lastMinute || momentOf(fine).total() <= *lastMinute;
    }
  }
  if (icaltime_is_null_time(r.until) || icaltime_compare(r.until, end) > 0)
    r.until = end;
  else
    fineEnd = false;
  icalrecur_iterator* it = icalrecur_iterator_new(r, start_);
  if (!it) return x;
  int seen = 0;
  std::optional<int> firstMinute;
  icaltimetype t = icalrecur_iterator_next(it);
  for (; !icaltime_is_null_time(t) && (count == 0 || seen < count); t = icalrecur_iterator_next(it)) {
    ++seen;
    const Moment m = momentOf(t);
    x.lastDay = m.day;
    if (!firstMinute) firstMinute = m.minute;
    if (m.minute != *firstMinute || m.day != dayOf(t.year, t.month, t.day)) x.steady = false;
    if (lastMinute && m.total() > *lastMinute) {
      if (count == 0) break;
      continue;  // COUNT: followed on for its last day
    }
    if (static_cast<int>(x.occurrences.size()) >= limit) {
      x.more = true;
      if (count == 0) break;
      continue;
    }
    x.occurrences.push_back(m);
  }
  x.cut = fineEnd && icaltime_is_null_time(t);
  x.none = seen == 0;
  icalrecur_iterator_free(it);
  return x;
}

void EventReader::readRules() {
  std::optional<long long> lastMinute;
  for (icalproperty* p = icalcomponent_get_first_property(c_, ICAL_RRULE_PROPERTY); p;
       p = icalcomponent_get_next_property(c_, ICAL_RRULE_PROPERTY)) {
    const icalrecurrencetype r = icalproperty_get_rrule(p);
    if (!ruleReadable(r)) {
      e_.notes.unreadableRule = valueText(p);
      e_.rule.reset();
      return;
    }
    if (!e_.rule) {
      IcsRule rule = ruleParts(r);
      std::optional<Day> last = range_.lastDay;
      if (!rule.until && r.count == 0) {
        rule.openEndDay = last ? *last : e_.start.day + chr::days(kDaysOfEndlessRule);
        last = rule.openEndDay;
      }
      if (last) lastMinute = Moment{*last, 1439}.total();
      Expansion x = expand(r, kMaxOccurrences, lastMinute);
      rule.occurrences = std::move(x.occurrences);
      rule.moreOccurrences = x.more;
      rule.steadyInBerlin = x.steady;
      rule.cutShort = x.cut;
      rule.none = x.none;
      if (r.count > 0) rule.lastCountedDay = x.lastDay;
      e_.rule = std::move(rule);
      continue;
    }
    // A second rule (RFC 5545 allows it): its occurrences join the first's.
    IcsRule& rule = *e_.rule;
    ++rule.rules;
    std::optional<long long> upTo = lastMinute;
    if (!upTo && icaltime_is_null_time(r.until) && r.count == 0)
      upTo = Moment{e_.start.day + chr::days(kDaysOfEndlessRule), 1439}.total();
    const Expansion x = expand(r, kMaxOccurrences, upTo);
    rule.occurrences.insert(rule.occurrences.end(), x.occurrences.begin(), x.occurrences.end());
    rule.moreOccurrences = rule.moreOccurrences || x.more;
    rule.cutShort = rule.cutShort || x.cut;
    rule.none = rule.none && x.none;
  }
}

// RDATE, EXDATE and EXRULE; a date alone stands at the start's minute.
void EventReader::readDates() {
  for (icalproperty* p = icalcomponent_get_first_property(c_, ICAL_EXDATE_PROPERTY); p;
       p = icalcomponent_get_next_property(c_, ICAL_EXDATE_PROPERTY)) {
    icaltimetype t = icalproperty_get_exdate(p);
    if (!zoned(p, t)) continue;
    // A floating series excludes by the clock time as written, whatever
    // zone the exclusion names.
    if (!start_.is_date && start_.zone == nullptr) t.zone = nullptr;
    e_.excludedDates.push_back(dateMoment(t));
  }
  for (icalproperty* p = icalcomponent_get_first_property(c_, ICAL_EXRULE_PROPERTY); p;
       p = icalcomponent_get_next_property(c_, ICAL_EXRULE_PROPERTY)) {
    const icalrecurrencetype r = icalproperty_get_exrule(p);
    if (!ruleReadable(r)) {
      e_.notes.unreadableRule = valueText(p);
      return;
    }
    e_.notes.exceptionRules = true;
    std::optional<long long> upTo;
    if (range_.lastDay) upTo = Moment{*range_.lastDay, 1439}.total();
    const Expansion x = expand(r, kMaxOccurrences * 10, upTo);
    e_.excludedDates.insert(e_.excludedDates.end(), x.occurrences.begin(), x.occurrences.end());
  }
  for (icalproperty* p = icalcomponent_get_first_property(c_, ICAL_RDATE_PROPERTY); p;
       p = icalcomponent_get_next_property(c_, ICAL_RDATE_PROPERTY)) {
    const icaldatetimeperiodtype d = icalproperty_get_rdate(p);
    icaltimetype t = d.time;
    if (!icaltime_is_null_time(t)) {
      if (zoned(p, t)) e_.extraDates.push_back(dateMoment(t));
      continue;
    }
    icaltimetype from = d.period.start, to = d.period.end;
    if (!zoned(p, from)) continue;
    if (icaltime_is_null_time(to)) to = icaltime_add(from, d.period.duration);
    if (!zoned(p, to)) continue;
    const Moment a = momentOf(from), b = momentOf(to);
    if (b.total() < a.total()) {
      e_.notes.endBeforeStart = true;
      continue;
    }
    e_.extraPeriods.push_back({a, b.total() - a.total()});
  }
  e_.hasDates = e_.notes.exceptionRules || icalcomponent_get_first_property(c_, ICAL_RDATE_PROPERTY) ||
                icalcomponent_get_first_property(c_, ICAL_EXDATE_PROPERTY);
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

void EventReader::readRecurrenceId() {
  icalproperty* p = icalcomponent_get_first_property(c_, ICAL_RECURRENCEID_PROPERTY);
  if (!p) return;
  icaltimetype t = icalproperty_get_recurrenceid(p);
  if (!zoned(p, t)) return;
  e_.recurrenceId = momentOf(t);
  e_.recurrenceIdIsDate = t.is_date != 0;
  icalparameter* range = icalproperty_get_first_parameter(p, ICAL_RANGE_PARAMETER);
  e_.thisAndFuture = range && icalparameter_get_range(range) == ICAL_RANGE_THISANDFUTURE;
}

void EventReader::readCategories() {
  for (icalproperty* p = icalcomponent_get_first_property(c_, ICAL_CATEGORIES_PROPERTY); p;
       p = icalcomponent_get_next_property(c_, ICAL_CATEGORIES_PROPERTY))
    if (const char* value = icalproperty_get_categories(p)) e_.categories.emplace_back(value);
}

// The properties libical could not read: it drops each and leaves an
// X-LIC-ERROR "... in NAME property. Removing entire property: VALUE".
// Only those the import would have used are named.
void EventReader::readErrors() {
  static constexpr std::string_view kIn = " in ", kProperty = " property", kValue = "property: ";
  const std::set<std::string> recurrence{"RRULE", "EXRULE", "RDATE", "EXDATE", "RECURRENCE-ID"};
  const std::set<std::string> used{"DTEND",    "DURATION",   "SUMMARY", "DESCRIPTION",
                                   "PRIORITY", "CATEGORIES", "STATUS"};
  for (icalproperty* p = icalcomponent_get_first_property(c_, ICAL_XLICERROR_PROPERTY); p;
       p = icalcomponent_get_next_property(c_, ICAL_XLICERROR_PROPERTY)) {
    const std::string text = textOf(icalproperty_get_xlicerror(p));
    const std::size_t at = text.find(kIn), end = text.find(kProperty, at == std::string::npos ? 0 : at);
    if (at == std::string::npos || end == std::string::npos) continue;
    const std::string name = text.substr(at + kIn.size(), end - at - kIn.size());
    const std::size_t value = text.find(kValue, end);
    const std::string written =
        name + ":" + (value == std::string::npos ? "" : text.substr(value + kValue.size()));
    if (name == "DTSTART") {
      if (e_.notes.badValue.empty()) e_.notes.badValue = written;
    } else if (recurrence.count(name) > 0) {
      if (e_.notes.unreadableRule.empty()) e_.notes.unreadableRule = written;
    } else if (used.count(name) > 0 && std::find(e_.notes.unreadable.begin(), e_.notes.unreadable.end(),
                                                 name) == e_.notes.unreadable.end()) {
      e_.notes.unreadable.push_back(name);
    }
  }
}

void EventReader::read() {
  e_.uid = textOf(icalcomponent_get_uid(c_));
  e_.summary = textOf(icalcomponent_get_summary(c_));
  e_.description = textOf(icalcomponent_get_description(c_));
  readErrors();
  icalproperty* dtstart = icalcomponent_get_first_property(c_, ICAL_DTSTART_PROPERTY);
  if (!dtstart) {
    e_.notes.noStart = true;
    return;
  }
  if (!readTimes(dtstart)) return;
  readModified(c_, e_);
  readRecurrenceId();
  e_.notes.cancelled = icalcomponent_get_status(c_) == ICAL_STATUS_CANCELLED;
  if (icalproperty* p = icalcomponent_get_first_property(c_, ICAL_PRIORITY_PROPERTY))
    e_.priority = icalproperty_get_priority(p);
  readCategories();
  readAlarm();
  if (!e_.notes.unreadableRule.empty()) return;  // a series cut to one occurrence would mislead
  readRules();
  readDates();
}

IcsKind kindOf(const std::string& name) {
  if (name == "VEVENT") return IcsKind::Event;
  if (name == "VTODO") return IcsKind::Todo;
  if (name == "VJOURNAL") return IcsKind::Journal;
  if (name == "VFREEBUSY") return IcsKind::FreeBusy;
  return IcsKind::Other;
}

// One component cut from a calendar (or beside it); what is no event only
// by its kind and texts.
IcsEvent readComponent(const std::string& name, icalcomponent* c, ZoneBook& zones, const IcsReadRange& range,
                       bool outside) {
  IcsEvent e;
  e.kind = kindOf(name);
  e.componentName = name;
  e.outsideCalendar = outside;
  if (!c) {  // a piece libical could not parse at all
    e.notes.noStart = true;
    return e;
  }
  if (e.kind != IcsKind::Event || outside) {
    e.uid = textOf(icalcomponent_get_uid(c));
    e.summary = textOf(icalcomponent_get_summary(c));
    return e;
  }
  EventReader(c, zones, range, e).read();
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
  ZoneBook book;
  book.addFileZones(zones.get());
  const auto split = cut();
  bool any = false;
  // Every component but the time zones (read where an event names them)
  // has its place in the report.
  while (const auto piece = split->next()) {
    if (piece->name == "VTIMEZONE") continue;
    ComponentPtr c = parsed(piece->text);
    if (c && icalcomponent_isa(c.get()) == ICAL_VCALENDAR_COMPONENT) continue;
    IcsEvent e = readComponent(piece->name, c.get(), book, range, !piece->inCalendar);
    e.line = piece->line;
    any = any || (e.kind == IcsKind::Event && !e.outsideCalendar);
    onEvent(e);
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
