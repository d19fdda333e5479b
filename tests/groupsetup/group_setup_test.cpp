/*
 * Runs the installation step in a fresh directory tree and checks its three results: the commands
 * sent to the launcher, the profile entries and the closing message. Most tests run GroupSetup in
 * this process with scripted message boxes; a launcher answers only if the test starts one. The
 * registration of the .dt file type is tested on its own, and the last two tests start the real
 * program as a separate process. Generated desktop entries go through the external
 * desktop-file-validate tool.
 */
#include "groupsetup/group_setup.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "groupsetup/dt_registration.h"
#include "platform/qt/instance_lock.h"
#include "tests/support/sandbox.h"

namespace orbilo::groupsetup {
namespace {

// A file that cannot be opened reads as an empty string, so a missing file makes the checks on its
// content fail.
QString readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Writes a stub that counts as a program because its owner may execute it. The assertion leaves
// only this function, not the test that called it.
void makeExecutable(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("#!/bin/sh\n");
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Exit code 0 means the entry is valid. Both output streams are collected, so a failed check can
// show the tool's complaint wherever it was written.
int validate(const QString& path, QString* output) {
  QProcess p;
  p.start(QStringLiteral("desktop-file-validate"), {path});
  p.waitForFinished(30000);
  *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
  return p.exitCode();
}

// An installation directory with `start` in it, optionally with the planner.
class GroupSetupTest : public ::testing::Test {
 protected:
  // The directory holds only `start` at first, so a test that needs the planner must create it.
  // The profile lies below the fresh root, which keeps the tests apart, and the responder takes
  // the place of a user who presses the buttons.
  void SetUp() override {
    root = QString::fromStdString(orbilo::testing::freshDirectory("setup").string());
    dir = root + QStringLiteral("/ORBILO");
    ASSERT_TRUE(QDir().mkpath(dir));
    makeExecutable(dir + QStringLiteral("/start"));
    services = std::make_unique<platform::PlatformServices>(root + QStringLiteral("/config/orbilo/win.ini"));
    services->messageBoxes().setResponder(&responder);
  }

  // Starting the launcher is up to each test, and it must happen before runSetup, or the setup
  // finds nobody to talk to. The services own the launcher, so the reference is valid as long as
  // they are.
  platform::LauncherAdapter& startLauncher() {
    return services->startLauncher({root + QStringLiteral("/data"), root + QStringLiteral("/config")});
  }

  // Reads `dir` at the time of the call, so a test may change it beforehand. The planner is looked
  // for first in `dir` and then in the bin directory, which exists only if a test creates it.
  int runSetup(const QString& group) {
    GroupSetup setup(*services,
                     SetupInput{group, dir + QStringLiteral("/start"), {dir, root + QStringLiteral("/bin")}});
    return setup.run();
  }

  QString profileValue(const char* section, const char* key) {
    return services->profile().readString(QString::fromLatin1(section), QString::fromLatin1(key));
  }

  QString root, dir;
  std::unique_ptr<platform::PlatformServices> services;
  platform::ScriptedResponder responder;
};

TEST_F(GroupSetupTest, OrbiloGroupGetsTheSevenCommandsInOrderAndTheProfileEntries) {
  makeExecutable(dir + QStringLiteral("/orbilo"));
  platform::LauncherAdapter& launcher = startLauncher();
  EXPECT_EQ(runSetup(QStringLiteral("Orbilo")), 0);
  const QString d = dir;
  // The order matters: the group is created first and its six items follow. In the last two
  // commands the double comma keeps the third argument empty, so that 2 and 1 remain the fourth.
  EXPECT_EQ(launcher.receivedCommands(),
            (QStringList{QStringLiteral("[CreateGroup(Orbilo,Orbil)]"),
                         QStringLiteral("[AddItem(%1/orbilo,Orbilo)]").arg(d),
                         QStringLiteral("[AddItem(%1/form1.wri,Information Quellin)]").arg(d),
                         QStringLiteral("[AddItem(%1/form2.wri,Information Morvate)]").arg(d),
                         QStringLiteral("[AddItem(%1/form3.wri,Bestellung)]").arg(d),
                         QStringLiteral("[AddItem(%1/adressen.dt,Adressen,,2)]").arg(d),
                         QStringLiteral("[AddItem(%1/demo.dt,D E M O,,1)]").arg(d)}));
  EXPECT_EQ(profileValue("Extensions", "dt"), d + QStringLiteral("/orbilo ^.dt"));
  EXPECT_EQ(profileValue("Desktop", "Wallpaper"), d + QStringLiteral("/orbilo.bmp"));
  ASSERT_EQ(responder.count(), 1u) << "only the closing message";
  EXPECT_EQ(responder.requests()[0].text, kClosingMessage);
  EXPECT_EQ(responder.requests()[0].caption, QStringLiteral("Installation"));
  EXPECT_EQ(responder.requests()[0].style, platform::kStyleInformation);
  EXPECT_EQ(services->dde().pendingPosts(), 0u) << "every answer handled before the end";
  EXPECT_EQ(services->dde().liveBlocks(), 0u);

  // Seven commands give six entries, because CreateGroup writes the menu file checked below
  // instead. That file is named after the second argument, Orbil, and not after the group's title.
  ASSERT_EQ(launcher.writtenEntries().size(), 6);
  for (const QString& entry : launcher.writtenEntries()) {
    QString out;
    EXPECT_EQ(validate(entry, &out), 0) << entry.toStdString() << "\n" << out.toStdString();
  }
  EXPECT_TRUE(QFile::exists(root + QStringLiteral("/config/menus/applications-merged/orbilo-Orbil.menu")));
}

// No planner is created here, so the first item falls back to zelmo. The other commands keep their
// places, and the .dt association does not depend on which program was found.
TEST_F(GroupSetupTest, WithoutThePlannerTheItemIsZelmoAndTheAssociationStillNamesOrbilo) {
  platform::LauncherAdapter& launcher = startLauncher();
  EXPECT_EQ(runSetup(QStringLiteral("Orbilo")), 0);
  ASSERT_EQ(launcher.receivedCommands().size(), 7);
  EXPECT_EQ(launcher.receivedCommands()[1], QStringLiteral("[AddItem(%1/zelmo,Zelmo)]").arg(dir));
  EXPECT_EQ(launcher.receivedCommands()[0], QStringLiteral("[CreateGroup(Orbilo,Orbil)]"));
  EXPECT_EQ(launcher.receivedCommands()[6], QStringLiteral("[AddItem(%1/demo.dt,D E M O,,1)]").arg(dir));
  EXPECT_EQ(profileValue("Extensions", "dt"), dir + QStringLiteral("/orbilo ^.dt"));
}

TEST_F(GroupSetupTest, PlannerOnTheSearchPathCounts) {
  ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/bin")));
  makeExecutable(root + QStringLiteral("/bin/orbilo"));
  // The installation directory has no planner at this point, so the match comes from the second
  // directory in the list.
  EXPECT_EQ(decideProduct({dir, root + QStringLiteral("/bin")}).caption, QStringLiteral("Orbilo"));
  // The file is created empty and without the right to execute. The next call searches only this
  // directory, so the usable planner in bin cannot hide that a mere file does not count.
  QFile(dir + QStringLiteral("/orbilo")).open(QIODevice::WriteOnly);  // present but not a program
  EXPECT_EQ(decideProduct({dir}).caption, QStringLiteral("Zelmo"));
}

// Profile entries and closing message do not depend on the launcher. The missing menus directory
// shows that the setup itself does not write the group's files.
TEST_F(GroupSetupTest, WithoutALauncherNothingIsSentButTheProfileAndMessageRemain) {
  EXPECT_EQ(runSetup(QStringLiteral("Orbilo")), 0);
  EXPECT_EQ(profileValue("Extensions", "dt"), dir + QStringLiteral("/orbilo ^.dt"));
  EXPECT_EQ(profileValue("Desktop", "Wallpaper"), dir + QStringLiteral("/orbilo.bmp"));
  ASSERT_EQ(responder.count(), 1u);
  EXPECT_EQ(responder.requests()[0].text, kClosingMessage);
  EXPECT_EQ(services->dde().liveBlocks(), 0u);
  EXPECT_FALSE(QDir(root + QStringLiteral("/config/menus")).exists());
}

// A refused command does not stop the run: all seven arrive, and the exit code is still 0. The
// user sees one message for the rejection and then the usual closing one.
TEST_F(GroupSetupTest, RejectedCommandIsReportedAndTheRestAreStillSent) {
  platform::LauncherAdapter& launcher = startLauncher();
  EXPECT_EQ(runSetup(QString()), 0);  // no group name: the launcher refuses CreateGroup
  EXPECT_EQ(launcher.receivedCommands().size(), 7);
  EXPECT_EQ(responder.countText(QStringLiteral("Fehler Bitte probieren Sie es nochmal ")), 1u);
  EXPECT_EQ(responder.countText(kClosingMessage), 1u);
}

// Without quotes, the first item would read as [AddItem(.../a,b)] followed by a second command,
// [CreateGroup(x/.... Seven commands, six entries and a single menu file show that the name stayed
// inside its argument.
TEST_F(GroupSetupTest, OddDirectoryNamesCannotChangeTheCommands) {
  dir = root + QStringLiteral("/a,b)] [CreateGroup(x");
  ASSERT_TRUE(QDir().mkpath(dir));
  platform::LauncherAdapter& launcher = startLauncher();
  EXPECT_EQ(runSetup(QStringLiteral("Orbilo")), 0);
  EXPECT_EQ(launcher.receivedCommands().size(), 7);
  EXPECT_EQ(launcher.writtenEntries().size(), 6);
  EXPECT_EQ(responder.count(), 1u) << "no command was rejected";
  EXPECT_EQ(QDir(root + QStringLiteral("/config/menus/applications-merged")).entryList(QDir::Files).size(),
            1);
}

// The program path has a blank in it, so the Exec line must put it in quotes, or the desktop would
// take only "/opt/Orbilo" as the program. The %f stands outside the quotes, where the desktop
// replaces it with the opened file.
TEST(DtRegistration, MimeTypeHandlerAndDefaultAreWritten) {
  const QString root = QString::fromStdString(orbilo::testing::freshDirectory("mime").string());
  ASSERT_TRUE(registerAppointmentFiles(QStringLiteral("/opt/Orbilo Programme/orbilo"),
                                       {root + QStringLiteral("/data"), root + QStringLiteral("/config")}));
  const QString xml = readFile(root + QStringLiteral("/data/mime/packages/orbilo-termine.xml"));
  EXPECT_TRUE(xml.contains(QStringLiteral("<glob pattern=\"*.dt\"/>")));
  EXPECT_TRUE(xml.contains(kDtMimeType));
  const QString entry = root + QStringLiteral("/data/applications/orbilo.desktop");
  QString out;
  EXPECT_EQ(validate(entry, &out), 0) << out.toStdString();
  const QString text = readFile(entry);
  EXPECT_TRUE(text.contains(QStringLiteral("Exec=\"/opt/Orbilo Programme/orbilo\" %f\n")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("MimeType=application/x-orbilo-termine;\n")));
  EXPECT_TRUE(QFile::exists(root + QStringLiteral("/data/icons/hicolor/48x48/apps/orbilo.png")));
  const QString apps = readFile(root + QStringLiteral("/config/mimeapps.list"));
  // The match spans the line break on purpose: the default counts only if it stands under the
  // [Default Applications] heading.
  EXPECT_TRUE(
      apps.contains(QStringLiteral("[Default Applications]\napplication/x-orbilo-termine=orbilo.desktop")))
      << apps.toStdString();
}

// This process holds the lock called "start" while the program runs, so the program finds it
// taken. It must then end normally with code 0 and leave the profile unwritten.
TEST(StartProgram, ASecondInstanceEndsAtOnceWithoutACommand) {
  platform::InstanceLock first(QStringLiteral("start"));
  ASSERT_TRUE(first.tryAcquire());
  QProcess second;
  second.start(QStringLiteral(ORBILO_START_PROGRAM), {QStringLiteral("Orbilo")});
  ASSERT_TRUE(second.waitForFinished(60000)) << "the second start did not end by itself";
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  // This checks the default profile, not one below a fresh root. The next test lets the program
  // write its profile entries, so this one must run before it or in an environment of its own.
  EXPECT_FALSE(QFile::exists(platform::Profile::defaultPath())) << "the second instance wrote the profile";
}

// Everything runs in the real program here, so results are looked up at the standard locations and
// not through a services object. A box that waited for a button would show up as a timeout after
// 60 seconds.
TEST(StartProgram, RunsToTheEndWithoutAScreenAndSaysSoOnTheTerminal) {
  const QString root = QString::fromStdString(orbilo::testing::freshDirectory("run").string());
  const QString dir = root + QStringLiteral("/ORBILO");
  ASSERT_TRUE(QDir().mkpath(dir));
  // The copy sits next to a stub planner, so the paths the program writes can be compared with
  // this directory.
  ASSERT_TRUE(QFile::copy(QStringLiteral(ORBILO_START_PROGRAM), dir + QStringLiteral("/start")));
  makeExecutable(dir + QStringLiteral("/orbilo"));
  QProcess run;
  run.setWorkingDirectory(dir);  // the installer starts it in the installation directory
  run.start(dir + QStringLiteral("/start"), {QStringLiteral("Orbilo")});  // the test runs offscreen
  ASSERT_TRUE(run.waitForFinished(60000)) << "start waited for a button on a screen nobody sees";
  EXPECT_EQ(run.exitCode(), 0);
  // The whole output is compared, so it must consist of the caption, a colon and the closing
  // message, with nothing else printed.
  EXPECT_EQ(QString::fromUtf8(run.readAllStandardOutput()).trimmed(),
            QStringLiteral("Installation: ") + kClosingMessage);
  const platform::Profile profile;
  EXPECT_EQ(profile.readString(QStringLiteral("Extensions"), QStringLiteral("dt")),
            dir + QStringLiteral("/orbilo ^.dt"));
  const QString apps =
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
  // The pattern matches the group's items only. The handler orbilo.desktop lacks the "-Orbil-"
  // part and is checked separately below.
  const QStringList entries = QDir(apps).entryList({QStringLiteral("orbilo-Orbil-*.desktop")}, QDir::Files);
  EXPECT_EQ(entries.size(), 6) << entries.join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(QFile::exists(apps + QStringLiteral("/orbilo.desktop")));
  // The demo item opens the file with the planner, through the association
  // written in the same run.
  QString demoExec;
  for (const QString& entry : entries) {
    // The demo item is found by its Name line, so the test does not depend on how the files are
    // numbered or named. Its command is the text after "Exec=" up to the end of that line.
    const QString text = readFile(apps + QLatin1Char('/') + entry);
    if (text.contains(QStringLiteral("\nName=D E M O\n")))
      demoExec = text.section(QStringLiteral("\nExec="), 1).section(QLatin1Char('\n'), 0, 0);
  }
  // If no entry has that name, demoExec is still empty and the comparison fails. The association
  // "orbilo ^.dt" has become the program followed by the full path of the file.
  EXPECT_EQ(demoExec, QStringLiteral("%1/orbilo %1/demo.dt").arg(dir));
}

}  // namespace
}  // namespace orbilo::groupsetup
