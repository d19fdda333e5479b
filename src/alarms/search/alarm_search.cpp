#include "alarms/search/alarm_search.h"

#include <optional>

#include "alarms/search/alarm_line.h"
#include "alarms/search/due_rule.h"
#include "calendar/calendar_day.h"
#include "calendar/clock_text.h"
#include "records/appointments/alarm_word.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "store/access/record_walk.h"
#include "store/engine/store_engine.h"

namespace orbilo::alarms {

namespace {

using appointments::AlarmWord;
using appointments::FixedRule;
using calendar::DateCalc;

constexpr int kLookAheadDays = 7;
// Stands in as the upper bound when today plus seven days cannot be formed.
constexpr long kLastValidSort = 21001231;

// Expects digits only, which isDatedKey has ensured for record keys; "19940315" becomes 19940315,
// so days compare as numbers.
long sortNumber(std::string_view sort) {
  long n = 0;
  for (char c : sort) n = n * 10 + (c - '0');
  return n;
}

int minuteOf(const calendar::LocalDateTime& now) { return now.hour * 60 + now.minute; }

// Index 0's key in the record, up to its first 0 byte, without a copy (a
// dated key of 17 characters would not fit a short string's own buffer).
std::string_view primaryKeyView(const appointments::AppointmentRecord& rec) {
  // The view points into the record's own buffer and must be taken anew after each step to another
  // record.
  const auto bytes = rec.primaryKeyBytes();
  const auto* text = reinterpret_cast<const char*>(bytes.data());
  std::size_t n = 0;
  while (n < bytes.size() && text[n] != '\0') ++n;
  return {text, n};
}

std::string clockTextOf(const calendar::LocalDateTime& now) {
  return calendar::formatClockTime(DateCalc::minutesToTime(minuteOf(now)));
}

// Sets the guard for one search and restores the store's current index.
class SearchScope {
 public:
  SearchScope(AlarmSearchFlags& flags, store::RecordAccess& access, const store::StoreEngine* engine,
              int handle)
      : flags_(flags), access_(access), handle_(handle) {
    entered_ = !flags_.running && handle > 0;
    if (!entered_) return;
    flags_.running = true;
    // Without an engine the index is unknown: -1 forces the select below, and the destructor then
    // restores nothing.
    savedIndex_ = engine ? engine->currentIndex(handle) : -1;
    // A select finds the current record again in the new index: a search
    // through the tree that a tick need not pay when index 0 is current
    // already, as it is between ticks.
    if (savedIndex_ != appointments::kPrimaryIndex)
      (void)access_.select(handle_, appointments::kPrimaryIndex);  // every file of this kind has the index
  }
  ~SearchScope() {
    // A refused scope must leave the flag alone, for it belongs to the search that is still
    // running.
    if (!entered_) return;
    if (savedIndex_ >= 0 && savedIndex_ != appointments::kPrimaryIndex)
      (void)access_.select(handle_,
                           savedIndex_);  // a failure changes nothing; the next reader selects its own
    flags_.running = false;
  }
  SearchScope(const SearchScope&) = delete;
  SearchScope& operator=(const SearchScope&) = delete;
  [[nodiscard]] bool entered() const { return entered_; }

 private:
  AlarmSearchFlags& flags_;
  store::RecordAccess& access_;
  int handle_;
  int savedIndex_ = -1;
  bool entered_ = false;
};

}  // namespace

std::string dateTextOf(const calendar::LocalDateTime& now) {
  const auto day = calendar::CalendarDay::of(now.day, now.month, now.year);
  return day ? day->dateText() : std::string();
}

AlarmSearch::AlarmSearch(store::RecordAccess& access, const store::StoreEngine* engine, int handle,
                         AlarmSearchFlags& flags)
    : access_(access), engine_(engine), handle_(handle), flags_(flags) {}

int AlarmSearch::findDueAlarms(AlarmSink* sink, SearchMode mode, const calendar::LocalDateTime& now,
                               std::string_view firstDaySort) {
  // The scope must live until the walk has returned. In Test mode the sink is dropped, so a test
  // cannot clear or alter the list.
  const SearchScope scope(flags_, access_, engine_, handle_);
  if (!scope.entered()) return 0;
  return walkDated(mode == SearchMode::Test ? nullptr : sink, mode, now, firstDaySort);
}

int AlarmSearch::findDueFixedAlarms(AlarmSink* sink, SearchMode mode, const calendar::LocalDateTime& now,
                                    std::string_view dayText) {
  const SearchScope scope(flags_, access_, engine_, handle_);
  if (!scope.entered()) return 0;
  return walkFixed(mode == SearchMode::Test ? nullptr : sink, mode, now, dayText, 1);
}

bool AlarmSearch::offer(AlarmSink* sink, SearchMode mode, const std::string& line, bool& built) {
  // Set even if the line is listed already, so a repeated alarm still reaches alarmsBuilt.
  built = true;
  if (mode == SearchMode::Test) return true;
  if (sink && !sink->hasLine(line)) sink->addLine(line);
  return false;
}

void AlarmSearch::finish(AlarmSink* sink, SearchMode mode, bool built) {
  // When nothing was built the flag keeps its value, so a clearing still asked for also applies to
  // the next search.
  if (mode == SearchMode::Test || !built) return;
  if (sink) sink->alarmsBuilt();
  flags_.clearAlarmListFirst = false;
}

int AlarmSearch::walkDated(AlarmSink* sink, SearchMode mode, const calendar::LocalDateTime& now,
                           std::string_view firstDaySort) {
  const bool test = mode == SearchMode::Test;
  const bool catchUp = mode == SearchMode::CatchUp;
  if (sink) {
    if (flags_.clearAlarmListFirst) sink->clearLines();
    sink->showNow(clockTextOf(now));
  }
  const std::string todayText = dateTextOf(now);
  if (todayText.empty() || date_.parse(todayText) < 0) return test ? 0 : 1;
  const std::int32_t today = date_.dayNumber();
  const std::string todaySort(date_.sortTextView());
  long endBound = sortNumber(todaySort);
  if (!catchUp && date_.shiftDays(kLookAheadDays) >= 0) endBound = sortNumber(date_.sortTextView());
  if (!catchUp && endBound == sortNumber(todaySort)) endBound = kLastValidSort;  // beyond 2100

  record_.clear();
  record_.setPrimaryKey(catchUp ? std::string(firstDaySort) : todaySort);
  bool built = false;
  if (access_.recFind(handle_, record_.data()) == 1) {
    const int nowMinute = minuteOf(now);
    std::optional<calendar::CalendarDay> parsedDay;
    int weekday = -1;
    do {
      const std::string_view key = primaryKeyView(record_);
      if (!appointments::isDatedKey(key)) break;
      // A key whose digits name no day is stepped over.
      const auto parts = appointments::parseDatedKey(key);
      if (!parts) continue;
      if (parts->day.sortNumber() > endBound) break;
      const AlarmWord word(record_.alarmWord());
      if (!word.isSet()) continue;
      // Records come day by day: each day is parsed once.
      if (parts->day != parsedDay) {
        parsedDay = parts->day;
        weekday = date_.parse(parts->day.dateText());
      }
      const std::string timeText = record_.timeText();
      if (!catchUp && !isDatedAlarmDue(word, date_.dayNumber() - today, beginMinuteOf(timeText), nowMinute))
        continue;
      if (offer(sink, mode, alarmLine(date_.textView(), weekday, timeText, record_.text()), built)) return 1;
    } while (store::stepForward(access_, handle_, record_.data()));
  }
  finish(sink, mode, built);
  return test ? 0 : 1;
}

void AlarmSearch::readFixedRules(std::optional<int> dueAtMinute) {
  rules_.clear();
  record_.clear();
  record_.setPrimaryKey(std::string(1, appointments::kFixedMarker));
  if (access_.recFind(handle_, record_.data()) != 1) return;
  do {
    if (record_.primaryKeyBytes()[0] != static_cast<std::uint8_t>(appointments::kFixedMarker)) break;
    const AlarmWord word(record_.alarmWord());
    if (!word.isSet()) continue;
    // What does not depend on the day is judged before anything is copied:
    // outside the catch-up most rules are not due at this minute at all.
    if (dueAtMinute && !ringsBeforeBegin(word, beginMinuteOf(record_.timeText()), *dueAtMinute)) continue;
    const auto rule = appointments::fixedRuleOf(record_);
    if (!rule || rule->periodWeeks < 1 || rule->periodWeeks > 4) continue;
    rules_.push_back({*rule, record_.alarmWord(), record_.timeText(), record_.text()});
  } while (store::stepForward(access_, handle_, record_.data()));
}

std::optional<std::string> AlarmSearch::fixedLine(const AlarmedRule& alarmed, SearchMode mode,
                                                  const DateCalc& day) {
  const bool catchUp = mode == SearchMode::CatchUp;
  const FixedRule& rule = alarmed.rule;
  const AlarmWord word(alarmed.word);
  // The day announced is the first of the search day and its warning days
  // that really is an occurrence; the search day itself may lie before the
  // rule's first day (the warning before the first occurrence).
  const int w0 = day.weekday;
  const int lastK = catchUp ? 0 : word.daysBefore();
  date_ = day;
  for (int k = 0; k <= lastK; ++k) {
    if (k > 0 && date_.shiftDays(1) < 0) return std::nullopt;
    const std::string_view candidate = date_.textView();
    if (!DateCalc::isBitSet(rule.weekdayMask, (w0 + k) % 7) ||
        DateCalc::weekNumberInRange(rule.firstDay, rule.lastDay, candidate) == 0 ||
        !DateCalc::isOnWeeklySeries(rule.firstDay, candidate, rule.periodWeeks))
      continue;
    return alarmLine(candidate, (w0 + k) % 7, alarmed.timeText, alarmed.text);
  }
  return std::nullopt;
}

int AlarmSearch::walkFixed(AlarmSink* sink, SearchMode mode, const calendar::LocalDateTime& now,
                           std::string_view firstDayText, int days) {
  const bool test = mode == SearchMode::Test;
  DateCalc day;
  if (day.parse(mode == SearchMode::CatchUp ? firstDayText : dateTextOf(now)) < 0) return test ? 0 : 1;
  readFixedRules(mode == SearchMode::CatchUp ? std::nullopt : std::optional<int>(minuteOf(now)));
  for (int i = 0; i < days; ++i) {
    // A day that cannot be formed ends the span early; what was found before it stands.
    if (i > 0 && day.shiftDays(1) < 0) break;
    // Starts anew each day, so the sink is told once for each day that has a line.
    bool built = false;
    for (const AlarmedRule& rule : rules_) {
      const auto line = fixedLine(rule, mode, day);
      if (line && offer(sink, mode, *line, built)) return 1;
    }
    finish(sink, mode, built);
  }
  return test ? 0 : 1;
}

int AlarmSearch::findDueFixedAlarmsOverDays(AlarmSink* sink, const calendar::LocalDateTime& now,
                                            std::string_view firstDayText, int days) {
  // One scope covers the whole span, so no other search can slip in between two days.
  const SearchScope scope(flags_, access_, engine_, handle_);
  if (!scope.entered()) return 0;
  return walkFixed(sink, SearchMode::CatchUp, now, firstDayText, days);
}

}  // namespace orbilo::alarms
