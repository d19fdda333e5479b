/*
 * Re-activates the owner's top-level window, but only when it is visible, not yet active and the
 * application itself is active.
 */
#include "platform/qt/focus_return.h"

#include <QApplication>
#include <QWidget>

namespace orbilo::platform {

void returnFocusTo(QWidget* owner) {
  if (!owner) return;
  QWidget* window = owner->window();
  if (!window->isVisible() || window->isActiveWindow()) return;
  if (QGuiApplication::applicationState() != Qt::ApplicationActive) return;
  window->activateWindow();
}

}  // namespace orbilo::platform
