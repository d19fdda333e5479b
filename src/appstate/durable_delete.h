#pragma once
// A deletion reaches the disk only with the next save or close (recDelete
// does not flush), so a crash before that would bring the record back. The
// dialogs that delete flush at once through here.

namespace orbilo::shell {

class AppState;

// btSync of the open store `handle` after a deletion. true when it reached
// the disk; false after telling the user (the record may come back after a
// crash, and the next save tries again).
bool makeDeletionDurable(AppState& state, int handle);

}  // namespace orbilo::shell
