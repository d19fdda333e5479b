/*
 * Pushes an override cursor on construction and pops it on destruction, remembering in between
 * whether there was one to pop.
 */
#include "dialogkit/wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace orbilo::dialogkit {

WaitCursor::WaitCursor() : active_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
  if (active_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
  if (active_) QGuiApplication::restoreOverrideCursor();
}

}  // namespace orbilo::dialogkit
