/*
 * Undoes a set-up from its manifest: each listed file and ini entry is checked against what is on
 * disk now, and only what passes is deleted. Paths from the list reach the disk through
 * resolvedInside, which ties them to the allowed roots. The results collect in a RemovalReport,
 * which removalSummary turns into text without looking at the disk again. The order matters: the
 * database tools run after the deletions so that they see the final state, and the manifest is
 * decided on last because that needs the complete list of kept files.
 */
#include "groupsetup/removal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <optional>

#include "groupsetup/install_manifest.h"
#include "platform/qt/profile.h"

namespace orbilo::groupsetup {
namespace {

// Holds for each tool run, so two hanging tools can delay the end by about a minute.
constexpr int kToolTimeoutMs = 30000;

QString dataHomeOf(const RemovalRoots& roots) {
  return roots.dataHome.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                  : roots.dataHome;
}

// The roots with every link resolved; a root that does not exist holds
// nothing to remove.
QStringList allowedRoots(const RemovalRoots& roots) {
  const QString config = roots.configHome.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                             : roots.configHome;
  QStringList out;
  // canonicalFilePath gives an empty string for a missing path. Such a root must not get into the
  // list: with "/" appended, it would be a prefix of every absolute directory in resolvedInside.
  for (const QString& r :
       {dataHomeOf(roots), config, QFileInfo(platform::Profile::defaultPath()).absolutePath()})
    if (const QString real = r.isEmpty() ? QString() : QFileInfo(r).canonicalFilePath(); !real.isEmpty())
      out.append(real);
  return out;
}

// `path` with its directory resolved (the last part is left as it is, so a
// link there stays a link); empty when the path is relative or its directory
// does not exist or lies outside `roots`.
QString resolvedInside(const QString& path, const QStringList& roots) {
  const QFileInfo info(path);
  if (!info.isAbsolute()) return {};
  const QString directory = QFileInfo(info.absolutePath()).canonicalFilePath();
  if (directory.isEmpty()) return {};
  // The appended slash keeps siblings out: root /home/u/.config accepts /home/u/.config/x but not
  // /home/u/.config-old, which merely starts with the same letters.
  for (const QString& root : roots)
    if (directory == root || directory.startsWith(root + QLatin1Char('/')))
      return directory + QLatin1Char('/') + info.fileName();
  return {};
}

// Why `file` must stay, or std::nullopt when it may go; `resolved` gets the
// path to remove.
std::optional<KeptReason> whyKept(const MadeFile& file, const QStringList& roots, QString* resolved) {
  // Decided before the path is resolved, so `resolved` stays empty here. Past this line `made` is
  // set and can be compared below.
  if (!file.made) return KeptReason::Unproven;
  *resolved = resolvedInside(file.path, roots);
  const QFileInfo info(*resolved);
  if (resolved->isEmpty() || !info.fileName().startsWith(QLatin1String("orbilo"))) return KeptReason::Refused;
  // exists() follows links and is false for a dangling one. The isSymLink test sends that case on
  // to Refused, since something still lies at the path.
  if (!info.exists() && !info.isSymLink()) return KeptReason::Gone;
  // isFile() follows links too, so a link to a regular file would pass without the first test.
  if (info.isSymLink() || !info.isFile()) return KeptReason::Refused;
  if (fingerprintOf(*resolved) != file.made) return KeptReason::Changed;
  return std::nullopt;
}

void refresh(const QString& tool, const QString& directory) {
  const QString program = QStandardPaths::findExecutable(tool);
  if (program.isEmpty() || !QFileInfo(directory).isDir()) return;
  QProcess process;
  // The directory goes over as one argument without a shell, so blanks in it need no quoting.
  process.start(program, {directory});
  // Also false when the tool could not start. The outcome is not reported: a failed refresh does
  // not undo the deletions.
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

  for (const MadeFile& file : manifest.files) {
    QString resolved;
    const std::optional<KeptReason> reason = whyKept(file, allowed, &resolved);
    // remove() runs only when there is no reason to keep the file, so value_or falls back to
    // Failed just when the deletion itself failed. The report shows the path as listed, not the
    // resolved one.
    if (!reason && QFile::remove(resolved))
      report.removedFiles.append(file.path);
    else
      report.keptFiles.push_back({file.path, reason.value_or(KeptReason::Failed)});
  }
  for (const ProfileEntry& e : manifest.entries) {
    const QString iniFile = resolvedInside(e.iniFile, allowed);
    if (iniFile.isEmpty()) continue;
    platform::Profile ini(iniFile);
    // Blanks around the listed value do not count as a change: " Termine " in the list matches
    // "Termine" in the ini file.
    if (ini.read(e.section, e.key) != e.value.trimmed()) continue;
    // The three-argument arg() fills in all places in one pass, so a "%2" inside a path or section
    // name stays plain text.
    if (ini.remove(e.section, e.key))
      report.removedEntries.append(QStringLiteral("%1: [%2] %3").arg(e.iniFile, e.section, e.key));
  }
  // The same base as in allowedRoots, so a caller's own dataHome redirects both the check and the
  // refresh.
  const QString data = dataHomeOf(roots);
  refresh(QStringLiteral("update-mime-database"), data + QStringLiteral("/mime"));
  refresh(QStringLiteral("update-desktop-database"), data + QStringLiteral("/applications"));
  // The list goes when nothing it names is left; a file that stays keeps
  // it, so the user can see what stays.
  const bool anyLeft = std::any_of(report.keptFiles.begin(), report.keptFiles.end(),
                                   [](const KeptFile& f) { return f.reason != KeptReason::Gone; });
  // With only Gone files, or none kept, the list is deleted; a single Changed one is enough to
  // skip remove() and leave the flag false.
  report.manifestRemoved = !anyLeft && QFile::remove(manifestPath);
  return report;
}

QString removalSummary(const RemovalReport& report) {
  // Returns here because manifestRemoved is false in this case too, and the closing sentence would
  // speak of a list that does not exist.
  if (!report.manifestFound)
    return QStringLiteral("start: Keine Liste \"%1\" gefunden; nichts entfernt.\n").arg(kManifestFileName);
  QString out;
  for (const QString& f : report.removedFiles) out += QStringLiteral("entfernt: %1\n").arg(f);
  for (const QString& e : report.removedEntries) out += QStringLiteral("Eintrag entfernt: %1\n").arg(e);
  bool unproven = false;
  for (const KeptFile& f : report.keptFiles) {
    // Has no default, so compilers can warn when a new KeptReason lacks its line.
    switch (f.reason) {
      case KeptReason::Gone: out += QStringLiteral("schon fort: %1\n").arg(f.path); break;
      case KeptReason::Refused:
        out +=
            QStringLiteral("belassen, nicht von start oder nicht in Ihren Verzeichnissen: %1\n").arg(f.path);
        break;
      case KeptReason::Changed:
        out += QStringLiteral("belassen, seit der Einrichtung verändert: %1\n").arg(f.path);
        break;
      case KeptReason::Failed:
        out += QStringLiteral("belassen, ließ sich nicht löschen: %1\n").arg(f.path);
        break;
      case KeptReason::Unproven:
        out += QStringLiteral("belassen, ohne Prüfsumme in der Liste: %1\n").arg(f.path);
        unproven = true;
        break;
    }
  }
  // Counts actual deletions only: of three listed files with one already gone, it says 2.
  out += QStringLiteral("%1 Dateien und %2 Einträge entfernt.\n")
             .arg(report.removedFiles.size())
             .arg(report.removedEntries.size());
  if (unproven)
    out += QStringLiteral(
               "Die Liste \"%1\" stammt von einer älteren Einrichtung und nennt zu ihren Dateien weder Größe "
               "noch Prüfsumme. Weil nicht sicher ist, dass start sie angelegt hat, bleiben sie; löschen Sie "
               "sie bei Bedarf selbst.\n")
               .arg(kManifestFileName);
  if (!report.manifestRemoved)
    out += QStringLiteral("Die Liste \"%1\" bleibt, weil nicht alles entfernt werden konnte.\n")
               .arg(kManifestFileName);
  return out;
}

}  // namespace orbilo::groupsetup
