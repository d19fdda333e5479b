/*
 * Builds the text of an alarm line from its parts and takes the date back out of it, both resting
 * on a date text of ten characters.
 */
#include "alarms/search/alarm_line.h"

#include "calendar/date_tables.h"

namespace orbilo::alarms {

std::string alarmLine(std::string_view dateText, int weekday, std::string_view timeText,
                      std::string_view text) {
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

// Only the length is tested, so the caller gets the first ten characters whether or not they form
// a date.
std::string dateOfLine(std::string_view line) {
  constexpr std::size_t kDateLength = 10;
  return line.size() < kDateLength ? std::string() : std::string(line.substr(0, kDateLength));
}

}  // namespace orbilo::alarms
