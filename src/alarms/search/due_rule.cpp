/*
 * Reads time texts as minutes of the day and decides on those minutes whether an alarm word is
 * due. isDatedAlarmDue puts the day range and the begin limit around the daily series that
 * isAlarmMoment tests.
 */
#include "alarms/search/due_rule.h"

namespace orbilo::alarms {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<int> clockTextMinutes(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const std::string_view t = text.substr(i);
  const std::size_t dot = t.find('.');
  // The length test allows nothing after the two minute digits: "9.30" has its dot at 1 and size
  // 4, while "9.30 " fails.
  if (dot == std::string_view::npos || dot < 1 || dot > 2 || t.size() != dot + 3) return std::nullopt;
  int hours = 0;
  for (std::size_t k = 0; k < dot; ++k) {
    if (!isDigit(t[k])) return std::nullopt;
    hours = hours * 10 + (t[k] - '0');
  }
  if (!isDigit(t[dot + 1]) || !isDigit(t[dot + 2])) return std::nullopt;
  const int minutes = (t[dot + 1] - '0') * 10 + (t[dot + 2] - '0');
  if (minutes > 59 || hours > 24) return std::nullopt;
  return hours * 60 + minutes;
}

int beginMinuteOf(std::string_view timeText) { return clockTextMinutes(timeText).value_or(kEndOfDayMinute); }

bool isAlarmMoment(appointments::AlarmWord word, int nowMinute) {
  const int interval = word.intervalMinutes();
  const int start = word.startMinute();
  // The interval is tested first because the remainder by 0 is undefined. With start 480 and
  // interval 15, minute 495 is due, 480 and 500 are not.
  return interval >= 1 && nowMinute > start && (nowMinute - start) % interval == 0;
}

bool isDatedAlarmDue(appointments::AlarmWord word, int daysAhead, int beginMinute, int nowMinute) {
  return word.isSet() && daysAhead >= 0 && daysAhead <= word.daysBefore() && nowMinute <= beginMinute &&
         isAlarmMoment(word, nowMinute);
}

}  // namespace orbilo::alarms
