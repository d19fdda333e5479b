#pragma once
// What the planner says when the store meets damage while it reads (the
// watch in appstate/store_damage_watch.h finds it).
//
// The first damage of an action asks once, naming the file, whether the
// file is to be repaired (Nein is the default); nothing else of that action
// shows a box. When control is back in the event loop the action is over:
// the watch speaks again, and on Ja the file is closed, repaired under the
// wait cursor, opened again and the planner refilled. The repair waits for
// the end of the action because the action may still hold the handle.

namespace orbilo::shell {
class AppState;
}

namespace orbilo::appointments {

// Makes the state's damage watch report through the message boxes.
void reportStoreDamage(shell::AppState& state);

}  // namespace orbilo::appointments
