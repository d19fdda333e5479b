/*
 * Decides whether a fixed appointment's rule falls on a given day. fixedAppointmentOn walks the
 * stored rules of one object and tests each through occursOn, which adds the slot range to
 * ruleOccursOn. ruleOccursOn itself needs no file and serves callers with a rule in hand, while
 * isOnFixedSeries tests a record's day against a range and period passed separately.
 */
#include "records/fixed/fixed_appointments.h"

#include <string>

#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "store/access/record_walk.h"

namespace orbilo::alarms {

namespace {

using appointments::AppointmentRecord;
using appointments::FixedRule;
using calendar::DateCalc;

// A period outside 1..4 could only come from a damaged file; a step of 0
// would never reach the date.
bool isPeriod(int weeks) { return weeks >= 1 && weeks <= 4; }

bool occursOn(const FixedRule& rule, std::string_view dateText, int weekday, int slotIndex) {
  return slotIndex >= rule.firstSlot && slotIndex <= rule.lastSlot && ruleOccursOn(rule, dateText, weekday);
}

bool hasPrefix(const AppointmentRecord& rec, const std::string& prefix) {
  return rec.primaryKey().compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// The weekday is taken on trust from the caller and must be the one of dateText. The period is
// tested first, so that isOnWeeklySeries is not called with a step outside 1..4.
bool ruleOccursOn(const FixedRule& rule, std::string_view dateText, int weekday) {
  return isPeriod(rule.periodWeeks) && DateCalc::isBitSet(rule.weekdayMask, weekday) != 0 &&
         DateCalc::weekNumberInRange(rule.firstDay, rule.lastDay, dateText) != 0 &&
         DateCalc::isOnWeeklySeries(rule.firstDay, dateText, rule.periodWeeks);
}

int fixedAppointmentOn(const FixedLookup& lookup, std::string_view dateText, int objectCode, int slotIndex) {
  if (lookup.handle <= 0) return 0;  // no appointment file open
  const int weekday = lookup.sharedDate.parse(dateText);
  if (weekday < 0) return 0;
  AppointmentRecord& work = lookup.workRecord;
  (void)lookup.access.select(lookup.handle, appointments::kPrimaryIndex);  // every file of this kind has it
  // A failure is told by the access layer; the find below positions anew.
  (void)lookup.access.recFirst(lookup.handle, work.data());

  const std::string prefix = appointments::fixedKeyPrefix(objectCode);
  // The bare prefix, such as "#0851", is the start of the search. The find may stop at a later
  // key, so the prefix is tested on the first record as well.
  work.setPrimaryKey(prefix);
  if (lookup.access.recFind(lookup.handle, work.data()) != 1) return 0;
  do {
    if (!hasPrefix(work, prefix)) return 0;
    const auto rule = appointments::fixedRuleOf(work);
    // A key that yields no rule is stepped over and does not end the walk.
    if (rule && occursOn(*rule, dateText, weekday, slotIndex)) return 1;
  } while (store::stepForward(lookup.access, lookup.handle, work.data()));
  return 0;
}

// Tests day range and period but neither weekday mask nor slots; a caller that needs those must
// check them itself.
int isOnFixedSeries(std::string_view firstDay, std::string_view lastDay, const AppointmentRecord& rec,
                    char periodDigit) {
  const int weeks = periodDigit - '0';
  if (!isPeriod(weeks)) return 0;
  std::string dateText;
  DateCalc::sortTextToText(dateText, rec.dateText());
  return DateCalc::weekNumberInRange(firstDay, lastDay, dateText) != 0 &&
                 DateCalc::isOnWeeklySeries(firstDay, dateText, weeks)
             ? 1
             : 0;
}

}  // namespace orbilo::alarms
