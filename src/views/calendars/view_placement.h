#pragma once
// Where the calendars and the overview first appear: below the planner,
// across its screen's available width, down to the bottom (at least a usable
// height). Window systems that place windows themselves (Wayland) get only
// the size.

class QWidget;

namespace orbilo::views {

void placeBelowPlanner(QWidget& window, const QWidget* planner);

}  // namespace orbilo::views
