#pragma once
// fillPlannerRows: the day planner's rows for one object and day, built into
// AppState::plannerRows from the open appointment file, the address file's
// birthdays and the fixed appointments. Plain function over the state: no
// widget is touched, the planner's list shows rows 0 .. result - 1 afterwards.
//
// Order of the rows: the topic row ("Thema"), then the day's birthdays, then
// the slots in time order. A slot shows its appointment (picture by alarm,
// priority or topic), a fixed appointment of the object and one for all
// objects (" / " joins it to an appointment text of more than 8 characters,
// otherwise it takes the row's text), and its note's priority. Without
// `showAllSlots` a slot with nothing in it gets no row.
//
// The function reads through the shared buffers: afterwards workRecord and
// probeRecord hold whatever was read last, and the address file's index 2
// (birthdays) is selected.

#include <string_view>

namespace orbilo::shell {
class AppState;
}

namespace orbilo::appointments {

// Returns the number of rows (also stored in plannerRowCount); 0 when no
// appointment file is open, no time division is loaded or `dateText` is not
// a valid date.
int fillPlannerRows(shell::AppState& state, int objectCode, std::string_view dateText, bool showAllSlots);

}  // namespace orbilo::appointments
