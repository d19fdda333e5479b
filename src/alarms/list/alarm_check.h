#pragma once
// The timer's alarm check and the other ways into the alarm list.
//
// At most one alarm list exists (AppState::alarmListWindow). Every entry
// takes the moment it judges from its caller, so the test and the fill of
// one tick judge the same minute.

#include <string>

#include "alarms/list/missed_marks.h"
#include "calendar/date_clock.h"

namespace orbilo::shell {
class AppState;
}

namespace orbilo::alarms {

class ALARMLISTE;

// Test of the dated records, and only if nothing is due, of the fixed
// appointments; when either is due the open list is brought to the front and
// refilled, or the list is opened (its opening fills it). True when due.
bool runAlarmCheck(shell::AppState& state, const calendar::LocalDateTime& now);

// Opens the list (in the form openAlarmList asks for) or, when it is open,
// raises it: a catch-up asked for while it is open empties it and fills it
// in the catch-up form; otherwise it is refilled. Returns the list.
ALARMLISTE* showAlarmList(shell::AppState& state, const calendar::LocalDateTime& now);

// Which appointment file is open, to tell whether the open dialog changed it.
struct OpenFile {
  int handle = 0;
  std::string title;
  friend bool operator==(const OpenFile&, const OpenFile&) = default;
};
[[nodiscard]] OpenFile openFileOf(const shell::AppState& state);

// After the open dialog: when another file (or none) is open, an open list
// loses the old file's lines (its OK would acknowledge them into the new
// file) and closes without acknowledging; a catch-up asked for by the
// opening is shown, also in a list that is open already.
void afterFileDialog(shell::AppState& state, const OpenFile& before, const calendar::LocalDateTime& now);

// What the main window's timer hands over: at every tick whether alarms are
// on (watch), and at a due tick the check. Marks that passed without a check
// (a suspended machine, a blocked loop) are checked at their own moments
// before the tick goes on.
class AlarmTicker {
 public:
  explicit AlarmTicker(shell::AppState& state) : state_(state) {}
  void watch(const calendar::LocalDateTime& now, bool alarmsOn);
  void check(const calendar::LocalDateTime& now);

 private:
  shell::AppState& state_;
  MissedMarks marks_;
};

// Closes an open list without acknowledging (the end of the program).
void closeAlarmList(shell::AppState& state);

}  // namespace orbilo::alarms
