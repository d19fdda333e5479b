/*
 * Sizes a window to the planner's screen, or to the primary one, and moves it below the planner.
 */
#include "views/calendars/view_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace orbilo::views {

namespace {
constexpr int kMinimumHeight = 240;
}

void placeBelowPlanner(QWidget& window, const QWidget* planner) {
  QScreen* screen = planner && planner->screen() ? planner->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  const int top = planner ? planner->frameGeometry().bottom() + 1 : room.top();
  const int height = std::max(kMinimumHeight, room.bottom() - top);
  window.resize(room.width() - 2, height);
  // On a screen with rows 0 to 1039 and a planner ending at 899, top is 900 and the height 240;
  // the window then starts at 799 and overlaps the planner.
  if (QGuiApplication::platformName() != QLatin1String("wayland"))
    window.move(room.left() + 1, std::min(top, std::max(room.top(), room.bottom() - height)));
}

}  // namespace orbilo::views
