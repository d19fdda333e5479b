// `start --entfernen` takes away exactly what the set-up made: run the real
// program twice in a home of its own and look at every file left.
#include "groupsetup/removal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <functional>
#include <optional>
#include <tuple>

#include "groupsetup/install_manifest.h"
#include "groupsetup/start_options.h"
#include "platform/qt/profile.h"
#include "tests/support/sandbox.h"

namespace orbilo::groupsetup {
namespace {

// Exercises the removal of an installation and the options of the start program. Some tests run
// the real program as a child process in the sandbox home and look at its exit code, its output
// and the files left. Others record a manifest themselves, call removeInstallation in this process
// and compare its report with the disk. The default profile and the user's data directory are
// shared between tests, so a test that depends on them writes the values it needs or compares
// before and after.
QString home() { return QString::fromStdString(orbilo::testing::sandboxRoot().string()); }

// Every file below the home, outside the installation directory `except`,
// that is ours by name or still speaks of the installation or its file type
// (the MIME and desktop caches are rebuilt without it).
QStringList ourFiles(const QString& except) {
  QStringList found;
  // QDir::System also lists broken symbolic links, so a link left behind without its target is
  // still found by its name.
  QDirIterator it(home(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    // The added slash keeps the exclusion to the directory itself: with /x/ORBILO a file in
    // /x/ORBILO2 is still examined.
    if (path.startsWith(except + QLatin1Char('/'))) continue;
    QFile file(path);
    // A file that cannot be opened counts as empty and is then judged by its name alone.
    const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (it.fileName().contains(QLatin1String("orbilo"), Qt::CaseInsensitive) ||
        text.contains("x-orbilo-termine") || text.contains(except.toUtf8()))
      found.append(path);
  }
  return found;
}

// Returns -1 when the program does not start or is not finished within 60 seconds; out is left
// unchanged in that case. Otherwise out gets standard output followed by standard error, so a
// message is found whichever stream it was written to.
int runStart(const QString& program, const QStringList& args, QString* out = nullptr) {
  QProcess p;
  p.setWorkingDirectory(QFileInfo(program).absolutePath());
  p.start(program, args);
  if (!p.waitForFinished(60000)) return -1;
  if (out) *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
  return p.exitCode();
}

// Creates missing parent directories and replaces any earlier content, which the cases below use
// to play the user editing a file. A failed assertion ends only this helper, not the test that
// called it.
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
  touch(dir + QStringLiteral("/orbilo"), "#!/bin/sh\n");
  QFile(dir + QStringLiteral("/orbilo"))
      .setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
  // What the user had before: another entry in the profile and mimeapps.list.
  platform::Profile profile;
  ASSERT_TRUE(
      profile.write(QStringLiteral("windows"), QStringLiteral("device"), QStringLiteral("PDF,pdf,a.pdf")));
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  platform::Profile mimeApps(config + QStringLiteral("/mimeapps.list"));
  ASSERT_TRUE(mimeApps.write(QStringLiteral("Default Applications"), QStringLiteral("text/plain"),
                             QStringLiteral("editor.desktop")));

  ASSERT_EQ(runStart(dir + QStringLiteral("/start"), {QStringLiteral("Orbilo")}), 0);
  // Guards the check after the removal: if ourFiles found nothing here, an empty result later
  // would prove nothing.
  ASSERT_FALSE(ourFiles(dir).isEmpty()) << "the set-up made nothing to remove";
  ASSERT_TRUE(QFile::exists(dir + QLatin1Char('/') + kManifestFileName));

  QString out;
  ASSERT_EQ(runStart(dir + QStringLiteral("/start"), {QStringLiteral("--entfernen")}, &out), 0)
      << out.toStdString();
  // The names are joined into one string so that a failure prints the files left over. The profile
  // and mimeapps.list may remain, as long as neither their names nor their text match in ourFiles.
  EXPECT_EQ(ourFiles(dir).join(QLatin1Char('\n')).toStdString(), "") << out.toStdString();
  EXPECT_FALSE(QFile::exists(dir + QLatin1Char('/') + kManifestFileName));
  // read gives no value for a missing key, so an entry that was merely emptied would fail here.
  EXPECT_FALSE(profile.read(QStringLiteral("Extensions"), QStringLiteral("dt")).has_value());
  EXPECT_FALSE(profile.read(QStringLiteral("Desktop"), QStringLiteral("Wallpaper")).has_value());
  EXPECT_EQ(profile.readString(QStringLiteral("windows"), QStringLiteral("device")),
            QStringLiteral("PDF,pdf,a.pdf"));
  // The user's text/plain entry stands in the same section as the one for
  // application/x-orbilo-termine, so the removal has to take out single keys and not the whole
  // section.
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
  // The files get their content before the list is built, because an entry that cannot be matched
  // with a fingerprint is kept, and ours has to be removable. target must also exist for the link
  // made next.
  for (const QString& f : {outside, foreign, target, ours}) touch(f);
  ASSERT_TRUE(QFile::link(target, link));
  InstallManifest m;
  // The last path begins with the data directory as plain text, but its two ".." steps lead out of
  // it, so comparing prefixes alone would accept it.
  for (const QString& f : {outside, foreign, link, ours, data + QStringLiteral("/../../orbilo-up.txt")})
    m.addFile(f);
  ASSERT_TRUE(recordInManifest(dir + QLatin1Char('/') + kManifestFileName, m));

  const RemovalReport report = removeInstallation(dir);
  EXPECT_EQ(report.removedFiles, QStringList{ours});
  // exists() follows links, so for link it holds only while both the link and precious.txt behind
  // it are there.
  for (const QString& f : {outside, foreign, target, link})
    EXPECT_TRUE(QFileInfo(f).exists()) << f.toStdString();
  EXPECT_TRUE(QFile::exists(dir + QLatin1Char('/') + kManifestFileName))
      << "the list goes only when all is gone";
}

// One listed file per case, in a home of its own: what the list says, what is
// on disk by then, and whether the removal may take it.
TEST(StartRemoval, OnlyAFileStillAsTheSetUpMadeItInsideTheHomeIsRemoved) {
  // What a case hands back: the entry to record in the manifest and the path whose existence is
  // checked after the removal. The two differ when a link is involved, as with
  // apps/verweis/orbilo-x.desktop, whose file is .local/share/eigene/orbilo-x.desktop.
  struct Listed {
    MadeFile entry;
    QString onDisk;  // the file the entry comes to, wherever it really is
  };
  // make runs inside the loop, once the case's directories exist, and leaves the disk as the
  // removal is to find it. kept then selects which set of expectations applies.
  struct Case {
    const char* what;
    std::function<Listed(const QString& home, const QString& apps)> make;
    std::optional<KeptReason> kept;  // std::nullopt: removed
  };
  // Writes the file first and takes the fingerprint from the disk afterwards, so the returned
  // entry describes this content. A later touch or remove changes the file but not the entry,
  // which is how the cases build a mismatch.
  const auto made = [](const QString& path, const QByteArray& text = "[Desktop Entry]\n") {
    touch(path, text);
    return MadeFile{path, fingerprintOf(path)};
  };
  const Case cases[] = {
      {"made by the set-up, unchanged",
       [&](const QString&, const QString& apps) {
         const QString f = apps + "/orbilo-Orbil-Orbilo.desktop";
         return Listed{made(f), f};
       },
       std::nullopt},
      {"through a linked directory that stays inside the data directory",
       [&](const QString& home, const QString& apps) {
         const QString real = home + "/.local/share/eigene/orbilo-x.desktop";
         // This call creates the directory the link will point to. The second call writes the same
         // text through the link, so the listed path and the real one name a single file.
         made(real);
         EXPECT_TRUE(QFile::link(home + "/.local/share/eigene", apps + "/verweis"));
         return Listed{made(apps + "/verweis/orbilo-x.desktop"), real};
       },
       std::nullopt},
      {"through a linked directory inside the home pointing outside",
       [&](const QString& home, const QString& apps) {
         // Comes to root/elsewhere, beside the home. The listed path apps/out/orbilo-x.desktop
         // looks as if it were below the data directory, and only resolving the link shows that it
         // is not.
         const QString outside = home + "/../elsewhere";
         EXPECT_TRUE(QDir().mkpath(outside));
         EXPECT_TRUE(QFile::link(outside, apps + "/out"));
         return Listed{made(apps + "/out/orbilo-x.desktop"), outside + "/orbilo-x.desktop"};
       },
       KeptReason::Refused},
      {"the user's own file of that name, listed with another content",
       [&](const QString&, const QString& apps) {
         const QString f = apps + "/orbilo-notizen.desktop";
         // The entry keeps the fingerprint of the 17 bytes written here, while the next line
         // leaves 24 other bytes on disk.
         MadeFile listed = made(f, "was start schrieb");
         touch(f, "was der Benutzer schrieb");
         return Listed{listed, f};
       },
       KeptReason::Changed},
      {"changed by the user since, size unchanged",
       [&](const QString&, const QString& apps) {
         const QString f = apps + "/orbilo-Orbil-Bestellung.desktop";
         MadeFile listed = made(f, "Name=Bestellung\n");
         // Both texts are 16 bytes long and differ only in the last letter, g against x, so
         // comparing sizes finds nothing and the hash has to tell them apart.
         touch(f, "Name=Bestellunx\n");
         return Listed{listed, f};
       },
       KeptReason::Changed},
      {"replaced by a link to another file",
       [&](const QString& home, const QString& apps) {
         const QString f = apps + "/orbilo-Orbil-DEMO.desktop";
         MadeFile listed = made(f);
         // Gets the same default text as the listed file, so a fingerprint read through the link
         // would match. The expected reason is therefore Refused and not Changed.
         made(home + "/precious.desktop");
         // QFile::link does not replace an existing file, so the old one has to go first.
         QFile::remove(f);
         EXPECT_TRUE(QFile::link(home + "/precious.desktop", f));
         return Listed{listed, home + "/precious.desktop"};
       },
       KeptReason::Refused},
      {"listed by an older set-up without size and hash",
       [&](const QString&, const QString& apps) {
         const QString f = apps + "/orbilo-Orbil-Adressen.desktop";
         made(f);
         // The fingerprint from made is dropped on purpose: the file is unchanged, but nothing in
         // the entry can prove it.
         return Listed{MadeFile{f, std::nullopt}, f};
       },
       KeptReason::Unproven},
      {"already gone",
       [&](const QString&, const QString& apps) {
         const QString f = apps + "/orbilo-weg.desktop";
         // The file has to exist for a moment so that the entry carries a real fingerprint; only
         // then is it deleted.
         MadeFile listed = made(f);
         QFile::remove(f);
         return Listed{listed, f};
       },
       KeptReason::Gone},
  };
  for (const Case& c : cases) {
    // The manifest lies in root, outside the home, so it is not among the files the two
    // directories passed to removeInstallation cover.
    const QString root = QString::fromStdString(orbilo::testing::freshDirectory("case").string());
    const QString home = root + "/home";
    const QString apps = home + "/.local/share/applications";
    ASSERT_TRUE(QDir().mkpath(apps));
    const Listed listed = c.make(home, apps);
    InstallManifest m;
    m.add(listed.entry);
    ASSERT_TRUE(recordInManifest(root + QLatin1Char('/') + kManifestFileName, m)) << c.what;
    const RemovalReport report = removeInstallation(root, {home + "/.local/share", home + "/.config"});
    if (!c.kept) {
      // The report names the path as it was listed, not the resolved one: for the linked directory
      // that is apps/verweis/orbilo-x.desktop.
      EXPECT_EQ(report.removedFiles, QStringList{listed.entry.path}) << c.what;
      EXPECT_FALSE(QFileInfo::exists(listed.onDisk)) << c.what;
      EXPECT_TRUE(report.manifestRemoved) << c.what;
    } else {
      EXPECT_TRUE(report.removedFiles.isEmpty()) << c.what;
      EXPECT_EQ(report.keptFiles, (std::vector<KeptFile>{{listed.entry.path, *c.kept}})) << c.what;
      EXPECT_EQ(QFileInfo::exists(listed.onDisk), *c.kept != KeptReason::Gone) << c.what;
      // Gone is reported among the kept files, yet nothing is left to remove, so the manifest goes
      // as well. With Refused, Changed or Unproven the file is still there and the manifest has to
      // stay.
      EXPECT_EQ(report.manifestRemoved, *c.kept == KeptReason::Gone) << c.what;
    }
  }
}

TEST(StartRemoval, AnOlderListWithoutChecksumsRemovesNoFileAndSaysWhy) {
  const QString dir = QString::fromStdString(orbilo::testing::freshDirectory("old").string());
  const QString apps =
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/applications";
  touch(apps + "/orbilo-Alt-Orbilo.desktop");
  // Written by hand instead of with recordInManifest, to get a line holding only the kind and the
  // path, without size and hash.
  touch(dir + "/" + kManifestFileName, ("# alt\nDatei\t" + apps + "/orbilo-Alt-Orbilo.desktop\n").toUtf8());
  const RemovalReport report = removeInstallation(dir);
  EXPECT_TRUE(report.removedFiles.isEmpty());
  EXPECT_TRUE(QFile::exists(apps + "/orbilo-Alt-Orbilo.desktop"));
  const QString summary = removalSummary(report);
  EXPECT_TRUE(summary.contains(
      QStringLiteral("belassen, ohne Prüfsumme in der Liste: %1/orbilo-Alt-Orbilo.desktop").arg(apps)))
      << summary.toStdString();
  // The summary has to give the reason as well as the path, since the user is left to decide about
  // the file.
  EXPECT_TRUE(summary.contains(QStringLiteral("Weil nicht sicher ist, dass start sie angelegt hat")))
      << summary.toStdString();
  EXPECT_TRUE(QFile::exists(dir + "/" + kManifestFileName));
}

// The set-up writes two entries into win.ini; the user keeps others there.
TEST(StartRemoval, TheProfileStaysWithEverythingButTheSetUpsEntries) {
  // before and after are compared byte for byte, so a section header or blank line left behind by
  // the removal would fail too.
  struct Case {
    const char* what;
    QByteArray before;  // the user's win.ini before the set-up
    QByteArray after;
  };
  const Case cases[] = {
      {"the user's own entries", "[windows]\ndevice=PDF\n", "[windows]\ndevice=PDF\n"},
      {"the user's own entry in a section the set-up writes too", "[Desktop]\nPattern=Punkte\n",
       "[Desktop]\nPattern=Punkte\n"},
      {"no entries of the user's", "", ""},
  };
  for (const Case& c : cases) {
    const QString dir = QString::fromStdString(orbilo::testing::freshDirectory("ini").string());
    const QString ini = dir + "/config/orbilo/win.ini";
    touch(ini, c.before);
    platform::Profile profile(ini);
    InstallManifest m;
    for (const auto& [section, key, value] : {std::tuple{"Extensions", "dt", "/opt/o/orbilo ^.dt"},
                                              std::tuple{"Desktop", "Wallpaper", "/opt/o/orbilo.bmp"}}) {
      ASSERT_TRUE(profile.write(section, key, value));
      // The value is recorded along with section and key, so that the removal can tell the
      // set-up's entry from one changed later.
      m.addEntry({ini, section, key, value});
    }
    ASSERT_TRUE(recordInManifest(dir + QLatin1Char('/') + kManifestFileName, m));
    const RemovalReport report = removeInstallation(dir, {dir + "/data", dir + "/config"});
    EXPECT_EQ(report.removedEntries.size(), 2) << c.what;
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.what << ": win.ini itself was removed";
    EXPECT_EQ(f.readAll(), c.after) << c.what;
  }
}

TEST(StartRemoval, AnEntryTheUserChangedSinceStays) {
  const QString dir = QString::fromStdString(orbilo::testing::freshDirectory("changed").string());
  platform::Profile profile;
  // The profile holds another program's value while the list below claims /opt/orbilo ^.dt for the
  // same key. Section and key agree, so only comparing the values can save the entry.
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

TEST(StartOptions, OnlyALeadingDashIsAnOptionAndUnknownOnesAreRefused) {
  struct Case {
    QStringList args;
    StartAction action;
    QString group;
  };
  // A dash counts as an option only at the front: Gruppe followed by --hilfe is the group "Gruppe
  // --hilfe". Words of a group are joined with one blank, and a leading -- is dropped and makes
  // what follows a name even if it starts with a dash. --entfernen with further arguments is
  // refused instead of ignoring them.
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
      {{QStringLiteral("-h")}, StartAction::Refuse, {}},
      {{QStringLiteral("-Gruppe")}, StartAction::Refuse, {}},
      {{QStringLiteral("--"), QStringLiteral("-Gruppe")}, StartAction::SetUp, QStringLiteral("-Gruppe")},
      {{QStringLiteral("--"), QStringLiteral("--hilfe")}, StartAction::SetUp, QStringLiteral("--hilfe")},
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
  // The marker for a file that cannot be opened differs from empty content, so a start that merely
  // creates an empty profile is noticed as well.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

TEST(StartProgramOptions, AnUnknownOptionEndsWithTwoAndTouchesNothing) {
  // Taken before the first run and compared after each refused option, so a change made by either
  // call shows up with the option that caused it.
  const QByteArray before = profileBytes();
  QString out;
  for (const QString& option : {QStringLiteral("--gibtsnicht"), QStringLiteral("-h")}) {
    EXPECT_EQ(runStart(QStringLiteral(ORBILO_START_PROGRAM), {option}, &out), 2) << option.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("start: unbekannte Option ") + option)) << out.toStdString();
    EXPECT_EQ(profileBytes(), before) << option.toStdString();
  }
  // Help is a successful call and ends with 0, unlike the refused options above; out is
  // overwritten by each run, so the next check sees the help text alone.
  EXPECT_EQ(runStart(QStringLiteral(ORBILO_START_PROGRAM), {QStringLiteral("--hilfe")}, &out), 0);
  EXPECT_TRUE(out.contains(QStringLiteral("--entfernen"))) << out.toStdString();
}

}  // namespace
}  // namespace orbilo::groupsetup
