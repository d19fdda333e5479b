#pragma once
// Where the keyboard goes when a modal box or dialog closes. The window
// system leaves that choice to the window manager, which may hand the focus
// to any other window of the program (the calendar beside the planner) or
// to none at all; the box's owner takes it back instead. A program the user
// has left meanwhile takes nothing back.

class QWidget;

namespace orbilo::platform {

// Activates the window of `owner` (nothing for nullptr or a hidden window).
void returnFocusTo(QWidget* owner);

}  // namespace orbilo::platform
