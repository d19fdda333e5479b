#pragma once
// The planner window's size and place, remembered from one run to the next
// in the profile (never in the 282-byte settings block, whose layout other
// programs rely on):
//
//   [Orbilo]
//   Fenster=x,y,Breite,Hoehe        the window's normal geometry, in pixels
//   Fenster=x,y,Breite,Hoehe,max    the same, shown maximised
//
// A stored place that lies off every screen (a monitor was unplugged) or a
// value that is not four whole numbers is ignored: the window then opens at
// the top left of the primary screen's free area, where the calendars below
// it have the most room (on Wayland where the desktop puts it).

class QWidget;

namespace orbilo::platform {
class Profile;
}

namespace orbilo::planner {

// Gives `window` the stored geometry, before it is shown.
void restorePlacement(QWidget& window, const platform::Profile& profile);

// Stores the window's geometry; false when the profile cannot be written.
bool storePlacement(const QWidget& window, platform::Profile& profile);

}  // namespace orbilo::planner
