/*
 * Keeps the start-at-login choice as a desktop entry in the user's configuration directory.
 * Writing, reading and removing take the path from autostartEntryPath, so they agree on one file,
 * and the state is read from disk at each call rather than cached.
 */
#include "platform/qt/autostart.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "platform/qt/desktop_entry.h"

namespace orbilo::platform {

QString autostartEntryPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/autostart/") + kAutostartFileName;
}

QString autostartEntryText(const QString& programPath) {
  return QStringLiteral(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Version=1.0\n"
             "Name=Orbilo\n"
             "GenericName=Terminplaner\n"
             "Comment=Starts the appointment planner at login so that alarms come\n"
             "Comment[de]=Startet den Terminplaner beim Anmelden, damit Alarme kommen\n"
             "Exec=%1\n"
             "Icon=orbilo\n"
             "Terminal=false\n"
             "Categories=Office;Calendar;Qt;\n"
             "X-GNOME-Autostart-enabled=true\n")
      .arg(desktop::execValue({programPath, QStringLiteral("--no-info-box")}));
}

bool isStartedAtLogin() {
  QFile file(autostartEntryPath());
  // A missing or unreadable entry counts as off.
  if (!file.open(QIODevice::ReadOnly)) return false;
  // Trimming lets a line that ends in CR LF match too.
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.trimmed() == "Hidden=true") return false;
  return true;
}

bool setStartAtLogin(bool on, const QString& programPath) {
  const QString path = autostartEntryPath();
  if (on) return desktop::writeTextFile(path, autostartEntryText(programPath));
  // An entry already absent counts as success, so switching off twice returns true both times.
  return !QFile::exists(path) || QFile::remove(path);
}

}  // namespace orbilo::platform
