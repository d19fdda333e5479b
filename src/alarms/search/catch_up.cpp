#include "alarms/search/catch_up.h"

#include "alarms/search/alarm_line.h"
#include "alarms/search/due_rule.h"
#include "calendar/date_calc.h"

namespace orbilo::alarms {

using calendar::DateCalc;

std::optional<CatchUpSpan> catchUpSpan(std::string_view lastRunSort, const calendar::LocalDateTime& now) {
  if (lastRunSort.size() != 8) return std::nullopt;
  std::string storedText;
  DateCalc::sortTextToText(storedText, lastRunSort);
  DateCalc stored;
  DateCalc today;
  // parse normalises 31.04. to 01.05.: a day it had to move is no real date.
  if (stored.parse(storedText) < 0 || stored.textView() != storedText) return std::nullopt;
  const std::string todayText = dateTextOf(now);
  if (todayText.empty() || today.parse(todayText) < 0) return std::nullopt;
  const DateCalc& first = stored.dayNumber() <= today.dayNumber() ? stored : today;
  CatchUpSpan span;
  span.firstDayText = std::string(first.textView());
  span.firstDaySort = std::string(first.sortTextView());
  span.days = today.dayNumber() - first.dayNumber() + 1;
  return span;
}

bool isStillToCome(std::string_view line, const calendar::LocalDateTime& now) {
  DateCalc day;
  DateCalc today;
  if (day.parse(dateOfLine(line)) < 0 || today.parse(dateTextOf(now)) < 0) return false;
  if (day.dayNumber() != today.dayNumber()) return day.dayNumber() > today.dayNumber();
  return beginMinuteOf(timeOfLine(line)) >= now.hour * 60 + now.minute;
}

void runCatchUp(AlarmSearch& search, AlarmSink& sink, const CatchUpSpan& span,
                const calendar::LocalDateTime& now) {
  // In CatchUp mode both report 1, or 0 when a search is running already (a
  // store message box of it let this one in); the list then holds what that
  // one finds.
  (void)search.findDueFixedAlarmsOverDays(&sink, now, span.firstDayText, span.days);
  (void)search.findDueAlarms(&sink, SearchMode::CatchUp, now, span.firstDaySort);
}

}  // namespace orbilo::alarms
