// `start --entfernen` takes away exactly what the set-up made: run the real
// program twice in a home of its own and look at every file left.
#include "groupsetup/removal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "groupsetup/install_manifest.h"
#include "groupsetup/start_options.h"
#include "platform/qt/profile.h"
#include "tests/support/sandbox.h"

namespace orbilo::groupsetup {
namespace {

// The sandbox root stands in for the user's home, so the search below sees whatever the program
// leaves under it.
QString home() { return QString::fromStdString(orbilo::testing::sandboxRoot().string()); }

// Every file below the home, outside the installation directory `except`,
// that is ours by name or still speaks of the installation or its file type
// (the MIME and desktop caches are rebuilt without it).
QStringList ourFiles(const QString& except) {
  // A file counts if one of three tests hits: its own name contains orbilo in upper or lower case,
  // its bytes hold the MIME type, or they hold the installation path in UTF-8. Directory names are
  // not tested, so a file in a folder called orbilo does not count for that alone. A file that
  // cannot be opened gives empty text and is judged by its name.
  QStringList found;
  // Hidden is needed because Qt leaves out dot files otherwise, and System because on Unix it also
  // lists broken links.
  QDirIterator it(home(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    // The slash at the end keeps a neighbour such as ORBILO2 in the search; a bare prefix test
    // would skip it along with ORBILO.
    if (path.startsWith(except + QLatin1Char('/'))) continue;
    QFile file(path);
    const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (it.fileName().contains(QLatin1String("orbilo"), Qt::CaseInsensitive) ||
        text.contains("x-orbilo-termine") || text.contains(except.toUtf8()))
      found.append(path);
  }
  return found;
}

// Runs the program to its end and returns its exit code, or -1 if it did not start or took longer
// than 60 seconds. In the -1 case `out` keeps its old content.
int runStart(const QString& program, const QStringList& args, QString* out = nullptr) {
  QProcess p;
  p.setWorkingDirectory(QFileInfo(program).absolutePath());
  p.start(program, args);
  if (!p.waitForFinished(60000)) return -1;
  // The error output follows the whole standard output, so the order in which the program wrote to
  // the two is lost.
  if (out) *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
  return p.exitCode();
}

// Makes missing parent directories and replaces an existing file. ASSERT_TRUE returns from this
// helper alone: after a failure the calling test is marked as failed but runs on.
void touch(const QString& path, const QByteArray& text = "x") {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

TEST(StartRemoval, RemovesEverythingTheSetUpMadeAndKeepsWhatWasThereBefore) {
  const QString dir = QString::fromStdString(orbilo::testing::freshDirectory("inst").string()) + "/ORBILO";
  ASSERT_TRUE(QDir().mkpath(dir));
  ASSERT_TRUE(QFile::copy(QStringLiteral(ORBILO_START_PROGRAM), dir + QStringLiteral("/start")));
  // A small script takes the place of the main program. QFile does not make a new file executable,
  // so the owner's rights are set next.
  touch(dir + QStringLiteral("/orbilo"), "#!/bin/sh\n");
  QFile(dir + QStringLiteral("/orbilo"))
      .setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
  // What the user had before: another entry in the profile and mimeapps.list.
  platform::Profile profile;
  // Written before the set-up runs, so that the checks at the end can tell a removal of its own
  // entries from one that empties the file.
  ASSERT_TRUE(
      profile.write(QStringLiteral("windows"), QStringLiteral("device"), QStringLiteral("PDF,pdf,a.pdf")));
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  platform::Profile mimeApps(config + QStringLiteral("/mimeapps.list"));
  ASSERT_TRUE(mimeApps.write(QStringLiteral("Default Applications"), QStringLiteral("text/plain"),
                             QStringLiteral("editor.desktop")));

  ASSERT_EQ(runStart(dir + QStringLiteral("/start"), {QStringLiteral("Orbilo")}), 0);
  // Without this check the empty result after the removal would prove nothing, since a set-up that
  // made no files would pass too.
  ASSERT_FALSE(ourFiles(dir).isEmpty()) << "the set-up made nothing to remove";
  ASSERT_TRUE(QFile::exists(dir + QLatin1Char('/') + kManifestFileName));

  QString out;
  ASSERT_EQ(runStart(dir + QStringLiteral("/start"), {QStringLiteral("--entfernen")}, &out), 0)
      << out.toStdString();
  // Joined into one string so that a failure names the files left over.
  EXPECT_EQ(ourFiles(dir).join(QLatin1Char('\n')).toStdString(), "") << out.toStdString();
  EXPECT_FALSE(QFile::exists(dir + QLatin1Char('/') + kManifestFileName));
  EXPECT_FALSE(profile.read(QStringLiteral("Extensions"), QStringLiteral("dt")).has_value());
  EXPECT_FALSE(profile.read(QStringLiteral("Desktop"), QStringLiteral("Wallpaper")).has_value());
  EXPECT_EQ(profile.readString(QStringLiteral("windows"), QStringLiteral("device")),
            QStringLiteral("PDF,pdf,a.pdf"));
  EXPECT_EQ(mimeApps.readString(QStringLiteral("Default Applications"), QStringLiteral("text/plain")),
            QStringLiteral("editor.desktop"));
  EXPECT_FALSE(
      mimeApps.read(QStringLiteral("Default Applications"), QStringLiteral("application/x-orbilo-termine"))
          .has_value());
  EXPECT_TRUE(out.contains(QStringLiteral("Einträge entfernt"))) << out.toStdString();
}

// The list lies beside the programs, where anyone who can write there could
// change it: it must not become a way to delete other files.
TEST(StartRemoval, AListedFileOutsideTheUsersDirectoriesOrNotOursIsLeftAlone) {
  const QString dir = QString::fromStdString(orbilo::testing::freshDirectory("hostile").string());
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  const QString outside = dir + QStringLiteral("/orbilo-outside.txt");             // not below data or config
  const QString foreign = data + QStringLiteral("/applications/firefox.desktop");  // not ours by name
  const QString target = dir + QStringLiteral("/precious.txt");
  const QString link = data + QStringLiteral("/applications/orbilo-link.desktop");  // ours by name, a link
  const QString ours = data + QStringLiteral("/applications/orbilo-Orbil-Orbilo.desktop");
  // touch also makes the applications directory, which must exist before the link is made in it.
  for (const QString& f : {outside, foreign, target, ours}) touch(f);
  ASSERT_TRUE(QFile::link(target, link));
  InstallManifest m;
  // The last path begins with the data directory as text but ends two levels above it once the
  // dots are resolved; the test makes no file there. Of the five files listed, `ours` alone may
  // go.
  for (const QString& f : {outside, foreign, link, ours, data + QStringLiteral("/../../orbilo-up.txt")})
    m.addFile(f);
  ASSERT_TRUE(recordInManifest(dir + QLatin1Char('/') + kManifestFileName, m));

  const RemovalReport report = removeInstallation(dir);
  EXPECT_EQ(report.removedFiles, QStringList{ours});
  // exists() follows links, so for `link` it holds only while both the link and precious.txt are
  // there.
  for (const QString& f : {outside, foreign, target, link})
    EXPECT_TRUE(QFileInfo(f).exists()) << f.toStdString();
  EXPECT_TRUE(QFile::exists(dir + QLatin1Char('/') + kManifestFileName))
      << "the list goes only when all is gone";
}

// The list records the value /opt/orbilo ^.dt, while the profile now holds /other/planer ^.dt.
// Because the two differ, the removal must leave the entry alone and must not report it as
// removed.
TEST(StartRemoval, AnEntryTheUserChangedSinceStays) {
  const QString dir = QString::fromStdString(orbilo::testing::freshDirectory("changed").string());
  platform::Profile profile;
  ASSERT_TRUE(profile.write(QStringLiteral("Extensions"), QStringLiteral("dt"),
                            QStringLiteral("/other/planer ^.dt")));
  InstallManifest m;
  m.addEntry({profile.path(), QStringLiteral("Extensions"), QStringLiteral("dt"),
              QStringLiteral("/opt/orbilo ^.dt")});
  ASSERT_TRUE(recordInManifest(dir + QLatin1Char('/') + kManifestFileName, m));
  const RemovalReport report = removeInstallation(dir);
  EXPECT_TRUE(report.removedEntries.isEmpty());
  EXPECT_EQ(profile.readString(QStringLiteral("Extensions"), QStringLiteral("dt")),
            QStringLiteral("/other/planer ^.dt"));
}

TEST(StartOptions, OnlyALeadingDoubleDashIsAnOptionAndUnknownOnesAreRefused) {
  struct Case {
    QStringList args;
    StartAction action;
    // The words joined by single blanks for SetUp, empty for the other actions.
    QString group;
  };
  // The first word decides: "Gruppe --hilfe" is a group name, while --hilfe in front asks for
  // help. A known option can still be refused, as --entfernen is with two more words behind it.
  const Case cases[] = {
      {{QStringLiteral("Orbilo")}, StartAction::SetUp, QStringLiteral("Orbilo")},
      {{QStringLiteral("Meine"), QStringLiteral("Termine")},
       StartAction::SetUp,
       QStringLiteral("Meine Termine")},
      {{QStringLiteral("Gruppe"), QStringLiteral("--hilfe")},
       StartAction::SetUp,
       QStringLiteral("Gruppe --hilfe")},
      {{QStringLiteral("--hilfe")}, StartAction::Help, {}},
      {{QStringLiteral("--help")}, StartAction::Help, {}},
      {{QStringLiteral("--entfernen")}, StartAction::Remove, {}},
      {{QStringLiteral("--entfernen"), QStringLiteral("/a"), QStringLiteral("/b")}, StartAction::Refuse, {}},
      {{QStringLiteral("--gruppe")}, StartAction::Refuse, {}},
  };
  for (const Case& c : cases) {
    const StartOptions o = parseStartOptions(c.args);
    EXPECT_EQ(o.action, c.action) << c.args.join(' ').toStdString();
    EXPECT_EQ(o.groupName, c.group) << c.args.join(' ').toStdString();
  }
}

// What the profile holds now, to see that a refused start changed nothing
// (other tests of this binary may have written it before).
QByteArray profileBytes() {
  QFile f(platform::Profile::defaultPath());
  // The marker keeps a missing profile apart from an empty one, so a refused start that merely
  // created the file would be noticed.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

TEST(StartProgramOptions, AnUnknownOptionEndsWithTwoAndTouchesNothing) {
  const QByteArray before = profileBytes();
  QString out;
  EXPECT_EQ(runStart(QStringLiteral(ORBILO_START_PROGRAM), {QStringLiteral("--gibtsnicht")}, &out), 2);
  EXPECT_TRUE(out.contains(QStringLiteral("unbekannte Option --gibtsnicht"))) << out.toStdString();
  // Compared before the help run below, so this speaks for the refused start alone.
  EXPECT_EQ(profileBytes(), before);
  EXPECT_EQ(runStart(QStringLiteral(ORBILO_START_PROGRAM), {QStringLiteral("--hilfe")}, &out), 0);
  EXPECT_TRUE(out.contains(QStringLiteral("--entfernen"))) << out.toStdString();
}

}  // namespace
}  // namespace orbilo::groupsetup
