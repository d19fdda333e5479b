/*
 * Writes the files that tie "*.dt" to the planner on a freedesktop desktop, and notes what was
 * written. The registration goes on after a failed step, gathers its successes in a manifest of
 * its own, merges that into the caller's, and refreshes the databases last, when the new files are
 * in place.
 */
#include "groupsetup/dt_registration.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "platform/qt/desktop_entry.h"
#include "platform/qt/icons.h"
#include "platform/qt/profile.h"

namespace orbilo::groupsetup {
namespace {

// The wait allowed for one database tool, 30 seconds, so that a hanging tool cannot block the
// set-up for good.
constexpr int kToolTimeoutMs = 30000;

}  // namespace

QString mimePackageXml() {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
             "  <mime-type type=\"%1\">\n"
             "    <comment>Orbilo appointment file</comment>\n"
             "    <comment xml:lang=\"de\">Orbilo-Termindatei</comment>\n"
             "    <icon name=\"orbilo\"/>\n"
             "    <glob pattern=\"*.dt\"/>\n"
             "  </mime-type>\n"
             "</mime-info>\n")
      .arg(kDtMimeType);
}

namespace {

// The three values go into a single arg() call, which replaces the markers in one pass; with
// chained calls a path holding "%2" would itself be filled in.
QString plannerEntry(const QString& planner) {
  return QStringLiteral(
             "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Orbilo\nGenericName=Terminplaner\n"
             "Comment=Termine planen\nExec=%1\nPath=%2\nIcon=orbilo\nTerminal=false\nNoDisplay=true\n"
             "MimeType=%3;\nCategories=Office;Calendar;\n")
      .arg(platform::desktop::execValue({planner}, QStringLiteral("%f")),
           platform::desktop::escapeString(QFileInfo(planner).absolutePath()), kDtMimeType);
}

// Runs a database tool if it is installed; its failure only delays the
// desktop's noticing the new files.
void refresh(const QString& tool, const QString& directory) {
  const QString program = QStandardPaths::findExecutable(tool);
  if (program.isEmpty()) return;
  QProcess process;
  process.start(program, {directory});
  if (!process.waitForFinished(kToolTimeoutMs)) process.kill();
}

}  // namespace

bool registerAppointmentFiles(const QString& planner, RegistrationPaths paths, InstallManifest* made) {
  if (paths.dataHome.isEmpty())
    paths.dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (paths.configHome.isEmpty())
    paths.configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  InstallManifest record;
  const QString mimeDir = paths.dataHome + QStringLiteral("/mime");
  const QString appsDir = paths.dataHome + QStringLiteral("/applications");
  const QString mimeFile = mimeDir + QStringLiteral("/packages/orbilo-termine.xml");
  bool ok = platform::desktop::writeTextFile(mimeFile, mimePackageXml());
  if (ok) record.addFile(mimeFile);
  const QString entryFile = appsDir + QLatin1Char('/') + kPlannerDesktopFile;
  const bool entryWritten = platform::desktop::writeTextFile(entryFile, plannerEntry(planner));
  if (entryWritten) record.addFile(entryFile);
  ok = entryWritten && ok;
  const QString mimeAppsFile = paths.configHome + QStringLiteral("/mimeapps.list");
  platform::Profile mimeApps(mimeAppsFile);
  const ProfileEntry associations[] = {
      {mimeAppsFile, QStringLiteral("Default Applications"), kDtMimeType, kPlannerDesktopFile},
      {mimeAppsFile, QStringLiteral("Added Associations"), kDtMimeType,
       kPlannerDesktopFile + QLatin1Char(';')}};
  // Each entry is recorded only if its own write succeeded, so the manifest stays right when just
  // one of the two fails.
  for (const ProfileEntry& e : associations) {
    const bool written = mimeApps.write(e.section, e.key, e.value);
    if (written) record.addEntry(e);
    ok = written && ok;
  }
  QStringList icons;
  // The call stands left of &&, so the icon is installed even when an earlier step has already
  // made `ok` false. The icon paths reported are listed below whatever the result.
  ok = platform::installApplicationIcon(paths.dataHome, &icons) && ok;
  record.addFiles(icons);
  if (made) made->merge(record);
  // This tool takes the mime directory itself, not the "packages" directory below it that holds
  // the new file.
  refresh(QStringLiteral("update-mime-database"), mimeDir);
  refresh(QStringLiteral("update-desktop-database"), appsDir);
  return ok;
}

}  // namespace orbilo::groupsetup
