/*
 * Queues commands and destroy requests as Qt events.
 */
#include "appstate/window_messages.h"

#include <QCoreApplication>

namespace orbilo::shell {

void postCommand(QObject* window, int id) {
  // postEvent takes ownership and deletes the event after delivery, hence new without delete.
  if (window) QCoreApplication::postEvent(window, new CommandEvent(id));
}

void postDestroy(QObject* window) {
  if (window) QCoreApplication::postEvent(window, new QEvent(kDestroyEvent));
}

}  // namespace orbilo::shell
