/*
 * Joins the parts of an alarm line and cuts date and time back out by fixed offsets, which hold
 * only while the date text has ten characters.
 */
#include "alarms/search/alarm_line.h"

#include "calendar/date_tables.h"

namespace orbilo::alarms {

std::string alarmLine(std::string_view dateText, int weekday, std::string_view timeText,
                      std::string_view text) {
  // The fallback is two characters as well, so the time keeps its offset.
  const std::string_view day =
      weekday >= 0 && weekday < 7 ? calendar::weekdayShortNames[static_cast<std::size_t>(weekday)] : "??";
  std::string line;
  line.reserve(dateText.size() + timeText.size() + text.size() + 3 * kLineGap.size() + 2);
  line.append(dateText)
      .append(kLineGap)
      .append(day)
      .append(kLineGap)
      .append(timeText)
      .append(kLineGap)
      .append(text);
  return line;
}

namespace {
constexpr std::size_t kDateLength = 10;
constexpr std::size_t kWeekdayLength = 2;
}  // namespace

std::string dateOfLine(std::string_view line) {
  return line.size() < kDateLength ? std::string() : std::string(line.substr(0, kDateLength));
}

std::string timeOfLine(std::string_view line) {
  // 10 + 3 + 2 + 3 = 18, where "10.00" starts in a line for 15.03.1994.
  const std::size_t from = kDateLength + kLineGap.size() + kWeekdayLength + kLineGap.size();
  if (line.size() <= from) return {};
  const std::size_t end = line.find(kLineGap, from);
  // The first gap from there ends the time, so triple blanks in the text do no harm.
  return end == std::string_view::npos ? std::string() : std::string(line.substr(from, end - from));
}

}  // namespace orbilo::alarms
