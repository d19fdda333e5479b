#pragma once
// Where the calendars and the overview first appear: below the planner's
// frame, across its screen's available width, down to the bottom, frames
// (title bar and border) included. Where less than a usable height is left
// below the planner, the view rises over the planner's lower part; it is the
// planner's own window and stays above it. Window systems that place
// windows themselves (Wayland) get only the size.
//
// The window manager reports frames only after a window is on the screen,
// and at start-up the planner appears just before its month calendar: until
// both windows have their frames, the placement is made again whenever the
// planner's or the view's frame changes.

#include <QRect>

class QWidget;

namespace orbilo::views {

// The view's frame rectangle on `available` (the screen less its panels),
// below `plannerFrame` (none: empty) and at least `minimumHeight` high.
[[nodiscard]] QRect viewFrameBelow(const QRect& available, const QRect& plannerFrame, int minimumHeight);

// Places `window`, not yet shown, and makes it a window of the planner's
// (`window`'s parent).
void placeBelowPlanner(QWidget& window, QWidget* planner);

}  // namespace orbilo::views
