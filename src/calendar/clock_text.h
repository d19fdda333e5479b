#pragma once
// Clock times as text: the one place that reads and writes them.
//
// Two kinds of text meet here.
//
// Slot labels "hh.mm" name a slot of the day's time division; they stand in
// record keys and time texts ("08.00", "17.30", "24.00" for a day that ends
// at midnight). readClockText reads one strictly: leading blanks (as older
// records hold " 8.00"), one or two hour digits up to 24, a full stop, and
// exactly two minute digits up to 59, and nothing after them. Everything
// else is no clock time: "Thema", "", "12:00" (the colon is the iCalendar
// and display form, never a label), "8.5", "08.60", "123.00", "08.00 ",
// "-1.00". clockText writes the label of a number of minutes with the hours
// padded to two digits ("05.00"); readClockText(clockText(m)) == m for every
// m in 0..24 * 60 + 59.
//
// Clock values hours.minutes as doubles (8.45, durations the same) are what
// the time division and the alarm fields compute with (see DateCalc's clock
// time arithmetic). formatClockTime writes one as "%.2f" and readClockTime
// reads a typed field the way the C library's strtod reads it, in the C
// locale whatever the current one: under a German locale printf and strtod
// would write and expect "8,45", while every file and label holds "8.45".

#include <optional>
#include <string>
#include <string_view>

namespace orbilo::calendar {

// Minutes since midnight of a slot label; std::nullopt for anything that is
// no label (see above).
[[nodiscard]] std::optional<int> readClockText(std::string_view text);

// The label of a number of minutes since midnight: "hh.mm" with at least two
// hour digits ("05.00", "24.00", "100.00"). A negative count keeps its sign
// before unpadded hours ("-1.30"), as the label of a negative clock value
// always was.
[[nodiscard]] std::string clockText(int minutes);

// "%.2f" of a clock value (8.5 -> "8.50"), always with a full stop.
[[nodiscard]] std::string formatClockTime(double clockTime);

// A stored clock text in the one form every window shows ("5.00" and
// " 8.00" become "05.00" and "08.00"): a slot label as readClockText reads
// it, written with clockText; any other text ("Thema", "") is returned as
// it stands. Records keep the form they were written in.
[[nodiscard]] std::string shownClockText(std::string_view text);

// The number a clock text begins with, read as the C library's strtod reads
// it in the C locale: leading white space, an optional sign, digits with a
// full stop, reading stops at the first character that is not part of the
// number (" 8.45", "08.45", ".5", "9.15 Uhr"). 0 for a text without a
// number and for values out of range, infinities and NaN.
[[nodiscard]] double readClockTime(std::string_view text);

}  // namespace orbilo::calendar
