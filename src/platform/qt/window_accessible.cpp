#include "platform/qt/window_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace orbilo::platform {

namespace {

QAccessibleInterface* windowFactory(const QString& className, QObject* object) {
  // Asked by the first class of the widget's chain that has a meta-object:
  // a QDialog or a QMainWindow is answered by Qt under its own name, a
  // window made of a plain widget or a scroll area (the overview) here.
  if ((className != QLatin1String("QWidget") && className != QLatin1String("QAbstractScrollArea")) ||
      !object->isWidgetType())
    return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (!widget->isWindow() || widget->windowType() == Qt::ToolTip || widget->windowType() == Qt::Popup)
    return nullptr;
  return new QAccessibleWidget(widget, QAccessible::Window);
}

}  // namespace

void installWindowAccessibility() {
  QAccessible::removeFactory(windowFactory);  // installed once, however often asked
  QAccessible::installFactory(windowFactory);
}

}  // namespace orbilo::platform
