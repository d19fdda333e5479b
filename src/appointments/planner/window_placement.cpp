#include "appointments/planner/window_placement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include "platform/qt/profile.h"

namespace orbilo::planner {
namespace {

const QString kSection = QStringLiteral("Orbilo");
const QString kKey = QStringLiteral("Fenster");
const QString kMaximised = QStringLiteral("max");

// At least this much of the window must lie on a screen to be reachable.
constexpr int kVisibleWidth = 120;
constexpr int kVisibleHeight = 60;

// One screen alone must show enough: 100 pixels of width on each of two screens fail, since
// neither reaches 120.
bool onSomeScreen(const QRect& rect) {
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect common = screen->availableGeometry().intersected(rect);
    if (common.width() >= kVisibleWidth && common.height() >= kVisibleHeight) return true;
  }
  return false;
}

// The stored geometry, when there is a usable one.
bool restoreStored(QWidget& window, const platform::Profile& profile) {
  const QStringList parts = profile.readString(kSection, kKey).split(QLatin1Char(','));
  if (parts.size() != 4 && !(parts.size() == 5 && parts[4].trimmed() == kMaximised)) return false;
  int values[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    values[i] = parts[i].trimmed().toInt(&ok);  // toInt ignores the locale
    if (!ok) return false;
  }
  const QRect rect(values[0], values[1], values[2], values[3]);
  if (rect.width() < window.minimumSizeHint().width() || rect.height() < window.minimumSizeHint().height() ||
      !onSomeScreen(rect))
    return false;
  window.setGeometry(rect);
  if (parts.size() == 5) window.setWindowState(window.windowState() | Qt::WindowMaximized);
  return true;
}

}  // namespace

void restorePlacement(QWidget& window, const platform::Profile& profile) {
  if (restoreStored(window, profile)) return;
  // The calendars and the overview open below the planner: at the top left
  // it leaves them the most room. Window systems that place windows
  // themselves (Wayland) keep their choice.
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen && QGuiApplication::platformName() != QLatin1String("wayland"))
    window.move(screen->availableGeometry().topLeft());  // a window's position is that of its frame
}

bool storePlacement(const QWidget& window, platform::Profile& profile) {
  // The normal geometry is stored for a minimised window too, though the minimised state itself is
  // not kept.
  const QRect rect =
      window.isMaximized() || window.isMinimized() ? window.normalGeometry() : window.geometry();
  QString value =
      QStringLiteral("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
  if (window.isMaximized()) value += QLatin1Char(',') + kMaximised;
  return profile.write(kSection, kKey, value);
}

}  // namespace orbilo::planner
