#include "platform/qt/config_paths.h"

#include <QDir>
#include <QStandardPaths>

namespace orbilo::platform {

QString configDirectory() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/orbilo");
}

QString settingsHostPath(const QString& programFileName) {
  // One host file per program file, so a renamed copy keeps its own block as
  // it did when the block sat in the program file.
  return configDirectory() + QLatin1Char('/') + programFileName + QStringLiteral(".settings");
}

QString runtimeDirectory() {
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return runtime.isEmpty() ? configDirectory() : runtime;
}

bool ensureDirectory(const QString& directory) { return QDir().mkpath(directory); }

}  // namespace orbilo::platform
