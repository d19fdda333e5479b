#pragma once
// One VEVENT as the appointment side sees it, between libical and the
// records: the writer (ics_write.h) turns it into iCalendar text, the reader
// (ics_read.h) makes it of iCalendar text, and nothing else of the
// iCalendar code touches libical. Texts are UTF-8; times are local times of
// Europe/Berlin (or floating times as they stand).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "appointments/ical/ics_days.h"

namespace orbilo::appointments::ical {

// A VALARM: the first warning `minutesBefore` the start, then `repeat`
// more every `intervalMinutes` (REPEAT and DURATION).
struct IcsAlarm {
  long long minutesBefore = 0;
  int repeat = 0;
  int intervalMinutes = 0;
};

// An RRULE, in the parts the planner can use.
struct IcsRule {
  enum class Frequency { Weekly, Daily, Other };
  Frequency frequency = Frequency::Weekly;
  int interval = 1;
  std::uint8_t weekdays = 0;    // BYDAY, bit 0 Monday .. bit 6 Sunday; 0 none
  bool positionedDays = false;  // a BYDAY with an ordinal ("1MO")
  bool otherParts = false;      // BYMONTH, BYMONTHDAY, BYSETPOS ...
  bool weeksFromMonday = true;  // WKST
  std::optional<Moment> until;  // UNTIL; writing: the end of that day
  bool untilIsDate = false;
  int count = 0;  // COUNT, 0 none

  // What the reader expanded of it (the occurrences' starts, at most the
  // limit it was given, up to the end it was given; a second RRULE's
  // occurrences among them).
  std::vector<Moment> occurrences;
  bool moreOccurrences = false;  // the limit cut the expansion
  bool cutShort = false;         // a rule by the hour, minute or second, followed a bounded number of steps
  bool none = false;             // the rule has no occurrence at all, in the range or not
  std::optional<Day> lastCountedDay;  // with COUNT: the last occurrence's day
  std::optional<Day> openEndDay;      // without UNTIL and COUNT: where the expansion ended
  // Every occurrence starts at the first one's minute of the Berlin day, on
  // the weekday the rule names in its own zone: only then can one fixed
  // appointment stand for the rule.
  bool steadyInBerlin = true;
  int rules = 1;  // RRULE properties; a second one's occurrences are added
};

// An RDATE with a period of its own (VALUE=PERIOD).
struct IcsPeriod {
  Moment start;
  long long minutes = 0;
};

// What the reader saw besides the values, for the report.
struct IcsReadNotes {
  bool noStart = false;     // no DTSTART
  bool cancelled = false;   // STATUS:CANCELLED
  std::string unknownZone;  // a TZID neither libical nor the file knows
  std::string refusedZone;  // a TZID whose VTIMEZONE the reader would not expand
  bool moreAlarms = false;  // a second VALARM
  bool alarmWithoutTrigger = false;
  std::string badValue;  // an impossible date or time, "DTSTART:20271332T256161"
  bool endBeforeStart = false;
  std::string unreadableRule;           // a recurrence property libical or the reader cannot read, as written
  std::vector<std::string> unreadable;  // other properties the import uses that libical dropped, by name
  bool exceptionRules = false;          // EXRULE (their occurrences are taken out)
};

// What kind of component the input held; only events become appointments.
enum class IcsKind { Event, Todo, Journal, FreeBusy, Other };

struct IcsEvent {
  int line = 0;  // the line of its BEGIN in the text read; 0 when made here
  IcsKind kind = IcsKind::Event;
  std::string componentName;     // "VEVENT", "VTODO", "X-FOO"
  bool outsideCalendar = false;  // beside the VCALENDAR, not inside it
  std::string uid;
  std::string summary;
  std::string description;
  bool allDay = false;
  Moment start, end;                    // all-day: the days [start.day, end.day)
  int priority = 0;                     // PRIORITY 1 (highest) .. 9, 0 undefined
  std::vector<std::string> categories;  // each one value
  std::optional<IcsAlarm> alarm;
  std::optional<IcsRule> rule;
  std::vector<Moment> extraDates;       // RDATE; a date alone at the start's minute
  std::vector<IcsPeriod> extraPeriods;  // RDATE;VALUE=PERIOD
  std::vector<Moment> excludedDates;    // EXDATE and EXRULE; a date alone likewise
  bool hasDates = false;                // an RDATE or EXDATE, readable or not
  // RECURRENCE-ID: this event replaces the occurrence of the series with
  // the same UID that starts then (and with RANGE=THISANDFUTURE every later
  // one, shifted as this one is).
  std::optional<Moment> recurrenceId;
  bool recurrenceIdIsDate = false;  // a day alone: the occurrence of that day
  bool thisAndFuture = false;
  IcsReadNotes notes;
  // LAST-MODIFIED (else DTSTAMP) in seconds since 1970 UTC; 0 none. The
  // writer puts a value other than 0 into both, and a sequence other than 0
  // into SEQUENCE, so that the same event is written as the same text.
  long long modified = 0;
  int sequence = 0;
  // The export's: the records the event was made of (appointments, then
  // notes), each the hex of its primary key.
  std::vector<std::string> recordKeys;
};

}  // namespace orbilo::appointments::ical
