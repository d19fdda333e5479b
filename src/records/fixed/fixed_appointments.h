#pragma once
// The fixed-appointment rule and its occurrence test.
//
// A fixed appointment is one record whose key holds the whole rule
// (record_keys.h, FixedRule): object, weekday mask, first and last day,
// period of 1 to 4 weeks, first and last slot. Its occurrences are never
// written out; every part that shows or searches a day asks here.
//
// The series is anchored at the Monday-to-Sunday week holding the first day:
// with a period of 2 the rule occurs in that week, the week two weeks later,
// and so on, on each weekday of the mask that is neither before the first
// day nor after the last.

#include <string_view>

#include "calendar/date_calc.h"
#include "records/appointments/appointment_record.h"
#include "records/appointments/record_keys.h"
#include "store/access/record_access.h"

namespace orbilo::alarms {

// What the occurrence test works with: the appointment file, the shared
// date calculator and the shared work buffer.
struct FixedLookup {
  store::RecordAccess& access;
  int handle;  // the open appointment file
  calendar::DateCalc& sharedDate;
  appointments::AppointmentRecord& workRecord;
};

// 1 if a fixed appointment of exactly objectCode occurs on dateText
// (dd.mm.yyyy) in slot slotIndex, else 0. 856 asks for the rules for all
// objects, not for any object: callers that want both ask twice. Parses the
// date into sharedDate, selects index 0 and walks the rules of the object
// ("#" + four digits) through workRecord; on 1 the matching rule is left
// there (callers take its text, alarmWord and primaryKey). On 0 workRecord
// holds whatever was read last. An invalid date, or no file open (handle
// 0), gives 0. A rule whose
// period is not a digit 1 to 4 (a damaged file) never occurs.
[[nodiscard]] int fixedAppointmentOn(const FixedLookup& lookup, std::string_view dateText, int objectCode,
                                     int slotIndex);

// True when the rule falls on the date (weekday: its weekday, 0 = Monday),
// whatever the slot; it covers the slots firstSlot..lastSlot there. For
// callers that hold rules in memory and test many days against them.
[[nodiscard]] bool ruleOccursOn(const appointments::FixedRule& rule, std::string_view dateText, int weekday);

// Non-zero when the day in rec's dateText (a sort text yyyymmdd) lies
// within firstDay..lastDay (sort texts, both inclusive) and on the weekly
// series from firstDay with the period given as its digit "1".."4". 0 for
// any other period character.
[[nodiscard]] int isOnFixedSeries(std::string_view firstDay, std::string_view lastDay,
                                  const appointments::AppointmentRecord& rec, char periodDigit);

}  // namespace orbilo::alarms
