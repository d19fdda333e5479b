#pragma once
// The alarm search: findDueAlarms over the dated records (appointments,
// topics, notes) and findDueFixedAlarms over the fixed appointments.
//
//   mode     what it does
//   Fill     adds the line of every alarm due at `now` to the sink
//   Test     reports whether at least one alarm is due at `now`; no sink
//   CatchUp  adds the line of every alarmed record of a span of past days,
//            whatever the time
//
// Each search judges the moment it is handed, so the timer's test and the
// fill that follows judge the same minute. A search reads through buffers of
// its own (record and date calculator): the timer runs it inside message
// boxes and dialogs, whose work in the shared buffers it must not disturb.
// It selects index 0 for its walk and selects again the index that was
// current before. While one search runs (a store message box it shows lets
// the next tick in), another returns at once with 0 and does nothing.
//
// Walk of the dated records: from today's key (CatchUp: the first day's) to
// the last key of today + 7 (CatchUp: of today), stopping at the first key
// that is not a dated key (its first twelve characters not all digits: the
// names and colours that follow the dated records in index 0). The day is
// taken from the key; a key whose day is no valid date is passed over.
//
// A line is added unless a line exactly equal to it is listed: a shorter
// text that begins another's is a different alarm.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "alarms/search/alarm_sink.h"
#include "appstate/search_flags.h"
#include "calendar/date_calc.h"
#include "calendar/date_clock.h"
#include "records/appointments/appointment_record.h"
#include "records/appointments/record_keys.h"
#include "store/access/record_access.h"

namespace orbilo::store {
class StoreEngine;
}

namespace orbilo::alarms {

// Stored nowhere; the numbers are those the callers have always used.
enum class SearchMode { Fill = 0, Test = 1, CatchUp = 4 };

class AlarmSearch {
 public:
  // `engine` (may be null) lets the search restore the current index of the
  // store; tests over a scripted store pass null.
  AlarmSearch(store::RecordAccess& access, const store::StoreEngine* engine, int handle,
              AlarmSearchFlags& flags);

  // Test: 1 if an alarm of a dated record is due at `now`, else 0. Fill and
  // CatchUp: 1 (0 only when another search is running or no file is open).
  // `firstDaySort` (yyyymmdd) is the span's first day in CatchUp mode.
  int findDueAlarms(AlarmSink* sink, SearchMode mode, const calendar::LocalDateTime& now,
                    std::string_view firstDaySort = {});
  // The same over the fixed appointments; `dayText` (dd.mm.yyyy) is the
  // day searched in CatchUp mode (otherwise today).
  int findDueFixedAlarms(AlarmSink* sink, SearchMode mode, const calendar::LocalDateTime& now,
                         std::string_view dayText = {});
  // CatchUp of the fixed appointments for `days` days from `firstDayText`
  // (dd.mm.yyyy) in turn, as that many calls of findDueFixedAlarms would do
  // it, reading the rules once.
  int findDueFixedAlarmsOverDays(AlarmSink* sink, const calendar::LocalDateTime& now,
                                 std::string_view firstDayText, int days);

 private:
  // An alarmed fixed appointment as the walk read it.
  struct AlarmedRule {
    appointments::FixedRule rule;
    std::uint32_t word = 0;
    std::string timeText;
    std::string text;  // Windows-1252
  };
  int walkDated(AlarmSink* sink, SearchMode mode, const calendar::LocalDateTime& now,
                std::string_view firstDaySort);
  int walkFixed(AlarmSink* sink, SearchMode mode, const calendar::LocalDateTime& now,
                std::string_view firstDayText, int days);
  // The alarmed rules; with `dueAtMinute` (Test, Fill) only those whose
  // alarm comes at that minute and whose appointment has not begun.
  void readFixedRules(std::optional<int> dueAtMinute);
  // The line of the rule for the search day `day`, if the day or one of its
  // warning days is an occurrence (the minute was judged on reading).
  std::optional<std::string> fixedLine(const AlarmedRule& rule, SearchMode mode,
                                       const calendar::DateCalc& day);
  // Adds the line unless listed; true in Test mode (the caller stops).
  bool offer(AlarmSink* sink, SearchMode mode, const std::string& line, bool& built);
  void finish(AlarmSink* sink, SearchMode mode, bool built);

  store::RecordAccess& access_;
  const store::StoreEngine* engine_;
  int handle_;
  AlarmSearchFlags& flags_;
  appointments::AppointmentRecord record_;
  calendar::DateCalc date_;
  std::vector<AlarmedRule> rules_;
};

// Today of `now` as a date text, "" when outside 1900..2100.
[[nodiscard]] std::string dateTextOf(const calendar::LocalDateTime& now);

}  // namespace orbilo::alarms
