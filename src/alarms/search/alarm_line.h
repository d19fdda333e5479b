#pragma once
// One line of the alarm list: the day as a date text, three blanks, the
// weekday's two letters, three blanks, the time text, three blanks, the text:
//   "15.03.1994   Di   10.00   Besprechung"
// The list sorts these texts, so the day of the month comes first in its
// order; the format is what users see and what the list's order rests on.

#include <string>
#include <string_view>

namespace orbilo::alarms {

inline constexpr std::string_view kLineGap = "   ";

// weekday 0 = Monday .. 6 = Sunday; any other value gives "??".
[[nodiscard]] std::string alarmLine(std::string_view dateText, int weekday, std::string_view timeText,
                                    std::string_view text);

// The date text a line begins with (its first ten characters), "" when the
// line is shorter.
[[nodiscard]] std::string dateOfLine(std::string_view line);

// The time text of a line (what stands between the second and the third
// gap), "" when the line has no such part.
[[nodiscard]] std::string timeOfLine(std::string_view line);

}  // namespace orbilo::alarms
