#pragma once
// The catch-up after a start: every alarmed appointment from the day the
// last run ended ("$AUSGESCHALTEN") to today.
//
// The span is counted in day numbers from the earlier of that day and today
// (a clock set back must not make it empty or endless); a stored day that is
// no valid date counts as no record at all.

#include <optional>
#include <string>
#include <string_view>

#include "alarms/search/alarm_search.h"

namespace orbilo::alarms {

struct CatchUpSpan {
  std::string firstDayText;  // dd.mm.yyyy
  std::string firstDaySort;  // yyyymmdd
  int days = 0;              // first day to today, both inclusive (>= 1)
};

// nullopt when `lastRunSort` (yyyymmdd) or today is not a valid date.
[[nodiscard]] std::optional<CatchUpSpan> catchUpSpan(std::string_view lastRunSort,
                                                     const calendar::LocalDateTime& now);

// True when the alarm line's appointment lies still ahead of `now` (its day
// after today, or today with a time not yet begun, a topic all day): the
// catch-up lists it with the missed ones, but nothing of it was missed.
[[nodiscard]] bool isStillToCome(std::string_view line, const calendar::LocalDateTime& now);

// The fixed search for each day of the span in turn, then the dated search
// from its first day, all in CatchUp mode.
void runCatchUp(AlarmSearch& search, AlarmSink& sink, const CatchUpSpan& span,
                const calendar::LocalDateTime& now);

}  // namespace orbilo::alarms
