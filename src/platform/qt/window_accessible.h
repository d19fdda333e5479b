#pragma once
// A top-level window that is a plain QWidget (the planner, the calendars)
// reaches a screen reader as a "filler", which it does not announce as a
// window. The factory installed here gives such windows the role of a
// window, under their title; dialogs and main windows keep Qt's own.

namespace orbilo::platform {

// Once at start-up (and in tests that ask the accessible tree).
void installWindowAccessibility();

}  // namespace orbilo::platform
