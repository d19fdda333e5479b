/*
 * Deletes the files and profile entries named in an installation's list, after testing each
 * against a small set of permitted directories. The list is read once, then files go first,
 * entries second, and the desktop databases are refreshed over what remains. The list itself is
 * deleted last, depending on which files still exist. What happened is collected in a
 * RemovalReport, which removalSummary turns into text without touching the disk again.
 */
#include "groupsetup/removal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>

#include "groupsetup/install_manifest.h"
#include "platform/qt/profile.h"

namespace orbilo::groupsetup {
namespace {

constexpr int kToolTimeoutMs = 30000;

// Roots are made absolute and cleaned because inside() compares plain text: "/home/u/.config/"
// becomes "/home/u/.config", to which inside() adds its own slash. Empty roots are left out, as
// they would otherwise turn into the current directory.
QStringList allowedRoots(const RemovalRoots& roots) {
  const QString data = roots.dataHome.isEmpty()
                           ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                           : roots.dataHome;
  const QString config = roots.configHome.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                             : roots.configHome;
  QStringList out;
  for (const QString& r : {data, config, QFileInfo(platform::Profile::defaultPath()).absolutePath()})
    if (!r.isEmpty()) out.append(QDir::cleanPath(QFileInfo(r).absoluteFilePath()));
  return out;
}

// Cleaning first resolves ".." in the text, so "/home/u/.config/../x" is tested as "/home/u/x" and
// fails. The added slash keeps the match to whole directory names: the root "/home/u/.config"
// admits "/home/u/.config/a.ini" but not "/home/u/.config2/a.ini".
bool inside(const QString& path, const QStringList& roots) {
  const QString clean = QDir::cleanPath(path);
  for (const QString& root : roots)
    if (clean.startsWith(root + QLatin1Char('/'))) return true;
  return false;
}

bool removableFile(const QString& path, const QStringList& roots) {
  const QFileInfo info(path);
  // isFile follows a link to its target, so a link to a regular file would pass without the
  // separate isSymLink test.
  return info.isAbsolute() && inside(path, roots) && info.fileName().startsWith(QLatin1String("orbilo")) &&
         info.isFile() && !info.isSymLink();
}

// Best effort: a missing tool or directory is passed over, and neither a failure nor a timeout
// reaches the report. The call blocks for at most the timeout before the tool is killed.
void refresh(const QString& tool, const QString& directory) {
  const QString program = QStandardPaths::findExecutable(tool);
  if (program.isEmpty() || !QFileInfo(directory).isDir()) return;
  QProcess process;
  process.start(program, {directory});
  if (!process.waitForFinished(kToolTimeoutMs)) process.kill();
}

}  // namespace

RemovalReport removeInstallation(const QString& installDirectory, const RemovalRoots& roots) {
  RemovalReport report;
  const QString manifestPath = QDir(installDirectory).filePath(kManifestFileName);
  report.manifestFound = QFileInfo(manifestPath).isFile();
  if (!report.manifestFound) return report;
  const InstallManifest manifest = readManifest(manifestPath);
  const QStringList allowed = allowedRoots(roots);

  for (const QString& file : manifest.files) {
    // The check stands first so that remove is never called on a refused path. A file that is
    // already gone fails isFile and is therefore listed as kept.
    if (removableFile(file, allowed) && QFile::remove(file))
      report.removedFiles.append(file);
    else
      report.keptFiles.append(file);
  }
  for (const ProfileEntry& e : manifest.entries) {
    if (!QFileInfo(e.iniFile).isAbsolute() || !inside(e.iniFile, allowed)) continue;
    platform::Profile ini(e.iniFile);
    // Only the recorded value is trimmed here, so a recorded " x " matches when read returns "x".
    // An entry that is skipped leaves no trace in the report.
    if (ini.read(e.section, e.key) != e.value.trimmed()) continue;
    if (ini.remove(e.section, e.key))
      report.removedEntries.append(QStringLiteral("%1: [%2] %3").arg(e.iniFile, e.section, e.key));
  }
  const QString data = roots.dataHome.isEmpty()
                           ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                           : roots.dataHome;
  refresh(QStringLiteral("update-mime-database"), data + QStringLiteral("/mime"));
  refresh(QStringLiteral("update-desktop-database"), data + QStringLiteral("/applications"));
  // The list goes when nothing it names is left; a file that was refused
  // keeps it, so the user can see what stays.
  const bool anyLeft = std::any_of(report.keptFiles.begin(), report.keptFiles.end(),
                                   [](const QString& f) { return QFileInfo::exists(f); });
  report.manifestRemoved = !anyLeft && QFile::remove(manifestPath);
  return report;
}

QString removalSummary(const RemovalReport& report) {
  if (!report.manifestFound)
    return QStringLiteral("start: Keine Liste \"%1\" gefunden; nichts entfernt.\n").arg(kManifestFileName);
  QString out;
  for (const QString& f : report.removedFiles) out += QStringLiteral("entfernt: %1\n").arg(f);
  for (const QString& e : report.removedEntries) out += QStringLiteral("Eintrag entfernt: %1\n").arg(e);
  for (const QString& f : report.keptFiles) out += QStringLiteral("belassen: %1\n").arg(f);
  out += QStringLiteral("%1 Dateien und %2 Einträge entfernt.\n")
             .arg(report.removedFiles.size())
             .arg(report.removedEntries.size());
  if (!report.manifestRemoved)
    out += QStringLiteral("Die Liste \"%1\" bleibt, weil nicht alles entfernt werden konnte.\n")
               .arg(kManifestFileName);
  return out;
}

}  // namespace orbilo::groupsetup
