#pragma once
// The conversation with the program launcher for a new appointment file's
// menu item: initiate, one AddItem, terminate, in one go.
//
// The launcher answers later, through the event loop, so the client window
// that receives its acknowledgements has to outlive the dialog that asked:
// each conversation has a window of its own that goes away by itself once
// the launcher has ended the conversation (at once when no launcher
// answered), or with the program's main window, whichever comes first.

#include <QString>
#include <string>

namespace orbilo::shell {
class AppState;
}

namespace orbilo::appointments {

// Asks the launcher for an item that opens `storeName`.dt, titled
// `fileTitle`, with icon 1 of the program file.
void addLauncherItemForNewFile(shell::AppState& state, const std::string& storeName,
                               const QString& fileTitle);

// The same for any file: the item opens `file`, with icon `icon`.
void addLauncherItem(shell::AppState& state, const std::string& file, const QString& title, int icon);

}  // namespace orbilo::appointments
