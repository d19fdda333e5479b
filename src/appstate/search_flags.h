#pragma once
// The program-wide flags of the alarm search, held in the application state.
// A plain struct: the alarm search below the state is handed the one AppState
// holds, so it needs no link to the state itself.

namespace orbilo::alarms {

struct AlarmSearchFlags {
  // When set, the next filling search of dated records empties the list
  // first. True at start; the list's OK sets it; a fill that built a line
  // clears it.
  bool clearAlarmListFirst = true;
  // A search is running (the re-entrancy guard).
  bool running = false;
};

}  // namespace orbilo::alarms
