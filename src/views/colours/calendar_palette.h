#pragma once
// The three day colours of the open appointment file (Sundays, weekdays,
// holidays) and the painters' access to them.
//
// The entries live in AppState::calendarPalette; painters look them up each
// time they paint (paletteColor), so a change shows in every window painted
// afterwards. The file keeps them in the records "FARBCODES", "FARBCODEW"
// and "FARBCODEF"; a file without them has red Sundays, light grey weekdays
// and dark red holidays.

#include <QBrush>
#include <QColor>

namespace orbilo::shell {
class AppState;
}

namespace orbilo::views {

// Entry indexes (also the order of the records and of the radio buttons).
inline constexpr int kSundayEntry = 0;
inline constexpr int kWeekdayEntry = 1;
inline constexpr int kHolidayEntry = 2;
inline constexpr int kPaletteEntries = 3;

// Reads the three colour records of the open file into the palette, the
// default for each record that is missing (all three when no file is open).
// Returns true: the palette always exists once this has run.
bool loadCalendarPalette(shell::AppState& state);

// Writes the three entries back by write-or-add; the access layer reports
// failures. Does nothing while no file is open.
void saveCalendarPalette(shell::AppState& state);

// The colour of an entry, for painters (entry outside 0..2: the weekday).
[[nodiscard]] QColor paletteColor(const shell::AppState& state, int entry);
[[nodiscard]] QBrush paletteBrush(const shell::AppState& state, int entry);

// Repaints every open window that paints with the palette.
void repaintPaletteWindows(shell::AppState& state);

}  // namespace orbilo::views
