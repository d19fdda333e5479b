/*
 * Runs the whole installer against a small distribution and a directory that plays drive C. A test
 * queues its keys, calls runInstaller, which returns only when the installer has ended, and then
 * looks at the outcome, the recorded screens, the commands given to the host and the files on the
 * drive. Entry n of screensAtKeys is the screen shown while key n, counted from 0, was awaited, so
 * the indices follow from the queued keys. Except in the pager test, the first Esc closes the
 * viewer of install.txt and the form takes the keys after it.
 */
#include <gtest/gtest.h>

#include "tests/installer/installer_fixture.h"

namespace orbilo::testing {
namespace {

namespace keys = console::keys;
using console::ScreenBuffer;

// The commands as text, with the drive written as c:. The files themselves land in the directory
// mapped to that drive.
const std::vector<std::string> kUnpackToOrbilo = {
    "lha e /n2 daten1 c:\\orbilo\\", "lha e /n2 daten2 c:\\orbilo\\", "lha e /n2 daten3 c:\\orbilo\\",
    "lha e /n2 daten4 c:\\orbilo\\"};

// Gives the row as UTF-8, so offsets into it count bytes. They match columns minus 1 only as long
// as the characters before are plain ASCII.
std::string row(const ScreenBuffer& screen, int number) { return screen.rowUtf8(number); }

TEST_F(InstallerTest, AWholeInstallationUnpacksEveryArchiveAndStartsTheSetUpProgram) {
  // Esc leaves the viewer, the two Enters go from the drive to the directory and on to the group,
  // and F2 starts the installation from there.
  terminal_.addKeys({keys::kEsc, keys::kEnter, keys::kEnter, keys::kF2});
  const auto outcome = runInstaller();
  // The exit code is 1 after Esc in the form and after a lack of memory too, so `installed` is
  // what shows success.
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_TRUE(outcome.installed);
  // No key is left over, so the installer asked for as many keys as were queued.
  EXPECT_EQ(terminal_.keysLeft(), 0u);

  // The viewer came first, with the file.
  const auto& viewer = terminal_.screensAtKeys().at(0);
  EXPECT_NE(row(viewer, 2).find("Zweite Zeile mit Umlauten: äöü"), std::string::npos);
  EXPECT_NE(row(viewer, 25).find("install.txt"), std::string::npos);

  // Banner, form and hint as the drive field is edited.
  const auto& form = terminal_.screensAtKeys().at(1);
  EXPECT_EQ(row(form, 2).substr(25, 31), "Zeitmanagement mit einem Klick'");
  EXPECT_NE(row(form, 3).find("Orbilo Classic 3.0 für Windows"), std::string::npos);
  EXPECT_EQ(form.attribute(26, 2), 0x70);
  EXPECT_EQ(form.attribute(26, 3), 0x74);
  EXPECT_EQ(form.attribute(3, 1), 0x7B);
  EXPECT_NE(row(form, 7).find("      Installation      "), std::string::npos);
  EXPECT_EQ(row(form, 8).substr(3, 52), "Laufwerk Verzeichnis           Windowsgruppe        ");
  EXPECT_EQ(row(form, 9).substr(3, 3), "c:\\");
  EXPECT_EQ(row(form, 9).substr(12, 6), "orbilo");
  EXPECT_EQ(row(form, 9).substr(34, 7), "Termine");
  EXPECT_EQ(form.attribute(4, 9), 0x1E) << "the drive field is being edited";
  EXPECT_EQ(form.attribute(13, 9), 0x3F);
  EXPECT_NE(row(form, 11).find("<F2> Installation starten      <ESC> beenden"), std::string::npos);
  EXPECT_NE(row(form, 23).find("Laufwerk angeben zB.(c,d,e,f)   Bitte nur ein Zeichen ohne Doppelpunkt"),
            std::string::npos);
  EXPECT_NE(row(terminal_.screensAtKeys().at(2), 23).find("Verzeichnis angeben zB. orbilo."),
            std::string::npos);

  // The commands with their old texts, and the progress at 100%.
  std::vector<std::string> expected{"list install.txt"};
  expected.insert(expected.end(), kUnpackToOrbilo.begin(), kUnpackToOrbilo.end());
  // Must be compared before the test runs the set-up command itself, because host_.run appends to
  // the same list.
  EXPECT_EQ(host_.commands, expected);
  EXPECT_TRUE(terminal_.everShowed("Kopieren von ..."));
  EXPECT_TRUE(terminal_.everShowed("Informationsdateien"));
  bool full = false;
  for (const auto& screen : terminal_.presented()) {
    if (row(screen, 17).find(std::string(std::size_t{66} * 3, ' ')) == std::string::npos &&
        row(screen, 17).substr(4).starts_with("░") && row(screen, 17).find("100%") != std::string::npos) {
      // A later matching screen overwrites the result, so the last one counts. Columns 5 and 70
      // are the ends of a stretch of 66 cells.
      full = screen.attribute(5, 17) == 0x1F && screen.attribute(70, 17) == 0x1F;
    }
  }
  EXPECT_TRUE(full) << "the bar filled in white on blue with 100%";
  // The fixture sets the final wait to 0 milliseconds, so only the number of pauses can be
  // checked, not their length.
  EXPECT_EQ(terminal_.pauses().size(), 1u) << "the one second after the last archive";

  // What was installed.
  const fs::path target = driveC_ / "orbilo";
  for (const char* file : {"demo.dt", "demo.nx0", "demo.nx1", "orbilo", "start", "form1.wri", "orbilo.bmp"}) {
    EXPECT_TRUE(fs::is_regular_file(target / file)) << file;
  }
  EXPECT_EQ(readFile(target / "demo.dt"), "demo");
  // The test host only records the directory and leaves the test process where it is.
  EXPECT_EQ(host_.changedTo, target);

  // The end screen, and the set-up program with the group.
  const ScreenBuffer& last = terminal_.screen();
  EXPECT_EQ(row(last, 2).substr(0, 40), "Bitte warten...   Windows wird gestartet");
  EXPECT_EQ(last.attribute(60, 12), 0x02);
  // The installer hands this command back and does not run it. The check must stop the test here,
  // since the lines below dereference the optional.
  ASSERT_TRUE(outcome.atExit);
  EXPECT_EQ(outcome.atExit->text, "win start Termine");
  const auto started = host_.run(*outcome.atExit);
  EXPECT_TRUE(started.started) << started.detail;
  // The start script packed in daten3 writes its working directory and then its arguments, one per
  // line. The file thus proves both that it ran in the target directory and that it got the group.
  EXPECT_EQ(readFile(sandboxRoot() / "home" / "start-aufruf.txt"), target.string() + "\nTermine\n");
}

TEST_F(InstallerTest, ADriveThatMapsToNothingGivesError1AndTheDriveIsAskedAgain) {
  terminal_.addKeys({keys::kEsc});
  terminal_.type("e");
  terminal_.addKeys({keys::kEnter, 'x'});  // any key closes the error window
  terminal_.type("d");
  terminal_.addKeys({keys::kF2, 'x', keys::kEsc});
  const auto outcome = runInstaller();
  EXPECT_TRUE(terminal_.everShowed("Das Laufwerk kann nicht angesprochen werden!"));
  // Keys 0 to 2 are Esc, "e" and Enter, so screen 3 is the error window waiting for "x".
  const auto& error = terminal_.screensAtKeys().at(3);
  EXPECT_NE(row(error, 13).find("Fehler"), std::string::npos);
  EXPECT_EQ(error.attribute(17, 14), 0x4F);
  EXPECT_TRUE(unpackCommands().empty());
  EXPECT_FALSE(outcome.atExit);
  // The second refusal came from F2 with "d", the last drive typed; the form keeps it.
  EXPECT_EQ(fields_[installer::kDriveField], "d");
  EXPECT_EQ(terminal_.keysLeft(), 0u);
}

struct SpaceCase {
  std::uint64_t freeBytes;
  bool enough;
};

// InstallerTest is already a GoogleTest fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class FreeSpaceTest : public InstallerTest, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(FreeSpaceTest, BelowOneMillionBytesGivesError2) {
  // Replaces the real free space of the disk, so the result does not depend on the machine.
  host_.freeBytes = GetParam().freeBytes;
  terminal_.addKeys({keys::kEsc, keys::kF2});
  // A refusal needs two more keys: "x" closes the error window and Esc leaves the form, which is
  // open again.
  if (!GetParam().enough) terminal_.addKeys({'x', keys::kEsc});
  const auto outcome = runInstaller();
  EXPECT_EQ(terminal_.everShowed("Das Laufwerk hat nicht genügend Platz!"), !GetParam().enough);
  EXPECT_EQ(terminal_.everShowed("Die Installation benötigt mindestens 1.0 MB"), !GetParam().enough);
  EXPECT_EQ(outcome.installed, GetParam().enough);
  EXPECT_EQ(unpackCommands().size(), GetParam().enough ? 4u : 0u);
}

// The two values on either side of the limit: 999,999 bytes are refused and exactly 1,000,000 are
// enough.
INSTANTIATE_TEST_SUITE_P(Space, FreeSpaceTest,
                         ::testing::Values(SpaceCase{999'999, false}, SpaceCase{1'000'000, true}),
                         [](const ::testing::TestParamInfo<SpaceCase>& info) {
                           return std::to_string(info.param.freeBytes);
                         });

TEST_F(InstallerTest, AnUncreatableDirectoryGivesError3AndEnds) {
  terminal_.addKeys({keys::kEsc, keys::kEnter});
  terminal_.type("fehlt\\orbilo");  // one level only: "fehlt" does not exist
  // One "x" is enough here: after this error the installer ends and does not return to the form,
  // as it does after errors 1 and 2.
  terminal_.addKeys({keys::kF2, 'x'});
  const auto outcome = runInstaller();
  EXPECT_TRUE(terminal_.everShowed("Verzeichnis konnte nicht angelegt werden!"));
  EXPECT_TRUE(terminal_.everShowed("Die Installation wird abgebrochen!"));
  EXPECT_FALSE(outcome.installed);
  EXPECT_FALSE(outcome.atExit);
  EXPECT_TRUE(unpackCommands().empty());
  EXPECT_EQ(terminal_.screen().rowBytes(15), std::string(80, ' '));
  EXPECT_EQ(terminal_.screen().attribute(40, 15), 0x02);
  EXPECT_EQ(terminal_.keysLeft(), 0u);
}

TEST_F(InstallerTest, EscClosesTheFormAndLeavesABlankScreen) {
  terminal_.addKeys({keys::kEsc, keys::kEnter, keys::kEsc});
  const auto outcome = runInstaller();
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_FALSE(outcome.atExit);
  // Only the listing of install.txt ran; nothing was unpacked.
  EXPECT_EQ(host_.commands, std::vector<std::string>{"list install.txt"});
  for (int r = 1; r <= ScreenBuffer::kRows; ++r) {
    EXPECT_EQ(terminal_.screen().rowBytes(r), std::string(80, ' ')) << r;
    EXPECT_EQ(terminal_.screen().attribute(1, r), 0x02);
  }
  // The form showed orbilo as the directory, but it is not made before the installation starts.
  EXPECT_FALSE(fs::exists(driveC_ / "orbilo"));
}

TEST_F(InstallerTest, UpFromTheDriveFieldEditsTheGroupWhichIsCutAtItsFirstBlank) {
  // Up from the first field wraps round to the last one, the group.
  terminal_.addKeys({keys::kEsc, keys::kUp});
  terminal_.type("Meine Termine");
  terminal_.addKeys({keys::kEnter, keys::kF2});
  const auto outcome = runInstaller();
  EXPECT_NE(row(terminal_.screensAtKeys().at(2), 23).find("Gruppenbezeichnung angeben. Bitte nur ein Wort!"),
            std::string::npos);
  EXPECT_EQ(fields_[installer::kGroupField], "Meine");
  // Screen 0 is the viewer and 1 the drive field. The 13 characters take screens 2 to 14, Enter
  // takes 15, and 16 is the drive field waiting for F2.
  const auto& back = terminal_.screensAtKeys().at(2 + 13 + 1);  // the drive field again
  EXPECT_EQ(row(back, 9).substr(34, 9), "Meine    ") << "redrawn in its visible width";
  ASSERT_TRUE(outcome.atExit);
  EXPECT_EQ(outcome.atExit->text, "win start Meine");
  // The command also carries the group as an argument of its own, cut in the same way as in the
  // text.
  EXPECT_EQ(outcome.atExit->arguments.at(1), "Meine");
}

TEST_F(InstallerTest, AnEmptyGroupInstallsButStartsNothing) {
  // Ctrl+Y empties the group field, and F2 works from that field as well.
  terminal_.addKeys({keys::kEsc, keys::kUp, keys::kCtrlY, keys::kF2});
  const auto outcome = runInstaller();
  EXPECT_TRUE(outcome.installed);
  EXPECT_FALSE(outcome.atExit);
  EXPECT_TRUE(fs::exists(driveC_ / "orbilo" / "orbilo"));
}

TEST_F(InstallerTest, DrivesOutsideCToMAreRefusedAndCapitalsStoredLowerCase) {
  // "a" and "b" are refused without a window, so no extra key is needed; "C" is taken and ends up
  // as "c".
  terminal_.addKeys({keys::kEsc, 'a', 'b', 'C', keys::kF2});
  const auto outcome = runInstaller();
  EXPECT_EQ(fields_[installer::kDriveField], "c");
  EXPECT_TRUE(outcome.installed);
  EXPECT_EQ(unpackCommands(), kUnpackToOrbilo);
}

TEST_F(InstallerTest, ADirectoryWithShellCharactersIsOnlyEverADirectoryName) {
  const std::string hostile = "orbilo & touch boese; (x)";
  terminal_.addKeys({keys::kEsc, keys::kEnter});
  terminal_.type(hostile);
  terminal_.addKeys({keys::kF2});
  const auto outcome = runInstaller();
  ASSERT_TRUE(outcome.installed);
  // The name appears in the command text just as it was typed, without quotes or escapes.
  EXPECT_EQ(unpackCommands().front(), "lha e /n2 daten1 c:\\" + hostile + "\\");
  EXPECT_TRUE(fs::exists(driveC_ / hostile / "demo.dt"));
  // Were the name split at its special characters, other entries could turn up on the drive, or a
  // file boese in the current directory. Both places are checked.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(driveC_)) ++entries;
  EXPECT_EQ(entries, 1u) << "nothing but the one directory";
  EXPECT_FALSE(fs::exists(fs::current_path() / "boese"));
}

TEST_F(InstallerTest, DotDotInTheDirectoryStaysOnTheDrive) {
  terminal_.addKeys({keys::kEsc, keys::kEnter});
  // The two leading steps upwards end at the root of the drive, so the target is weg directly
  // below it.
  terminal_.type("..\\..\\weg");
  terminal_.addKeys({keys::kF2});
  ASSERT_TRUE(runInstaller().installed);
  EXPECT_TRUE(fs::exists(driveC_ / "weg" / "demo.dt"));
}

TEST_F(InstallerTest, InstallingAgainUnpacksIntoTheSameDirectory) {
  terminal_.addKeys({keys::kEsc, keys::kF2});
  ASSERT_TRUE(runInstaller().installed);
  // This file is in none of the archives, so unpacking again has no reason to touch it.
  std::ofstream(driveC_ / "orbilo" / "adressen.dt") << "meine Adressen";
  // Both runs share one host; without clearing, the first run's commands would be compared too.
  host_.commands.clear();
  // Each run builds a new installer with its form at the defaults, so the same two keys lead to
  // the same directory.
  terminal_.addKeys({keys::kEsc, keys::kF2});
  ASSERT_TRUE(runInstaller().installed);
  EXPECT_EQ(unpackCommands(), kUnpackToOrbilo);
  EXPECT_EQ(readFile(driveC_ / "orbilo" / "adressen.dt"), "meine Adressen") << "the user's files stay";
}

struct CriticalCase {
  const char* name;
  std::vector<keys::KeyCode> answer;
  bool installed;
};

class CriticalErrorTest : public InstallerTest, public ::testing::WithParamInterface<CriticalCase> {};

TEST_P(CriticalErrorTest, AnIoErrorOnTheTargetDriveAsksWhetherToRetry) {
  // Only the first attempt fails. A retry finds this list empty and reaches the real host, which
  // makes the directory.
  host_.makeDirectoryErrors = {EIO};
  terminal_.addKeys({keys::kEsc, keys::kF2});
  for (const auto key : GetParam().answer) terminal_.addKeys({key});
  // Refusing the retry leads on to error 3, whose window waits for a key of its own.
  if (!GetParam().installed) terminal_.addKeys({'x'});  // closes error 3
  const auto outcome = runInstaller();
  // Screens 0 and 1 belong to the viewer and the form, so the question is on screen 2.
  const auto& question = terminal_.screensAtKeys().at(2);
  EXPECT_NE(row(question, 20).find("Fehler bei Zugriff auf Laufwerk C. Wiederholen (j/n) ?"),
            std::string::npos);
  EXPECT_NE(row(question, 19).find("Kritischer Fehler"), std::string::npos);
  EXPECT_EQ(question.attribute(10, 19), 0x70);
  // The question is 54 characters long, which puts the answer in column 10 + 54 + 3 = 67. The "j"
  // is already there, so Enter alone means another try.
  EXPECT_EQ(question.character(10 + 54 + 3, 20), 'j') << "the answer starts with j";
  EXPECT_EQ(outcome.installed, GetParam().installed);
  EXPECT_EQ(terminal_.everShowed("Verzeichnis konnte nicht angelegt werden!"), !GetParam().installed);
  EXPECT_EQ(terminal_.keysLeft(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Answers, CriticalErrorTest,
                         ::testing::Values(CriticalCase{"EnterKeepsJ", {keys::kEnter}, true},
                                           CriticalCase{"TypedN", {'n', keys::kEnter}, false},
                                           CriticalCase{"NThenJ", {'n', 'j', keys::kEnter}, true}),
                         [](const ::testing::TestParamInfo<CriticalCase>& info) { return info.param.name; });

TEST_F(InstallerTest, WithoutMemoryForTheErrorWindowTheInstallerEndsAtOnce) {
  terminal_.addKeys({keys::kEsc});
  terminal_.type("e");
  terminal_.addKeys({keys::kEnter, 'x', 'x'});
  // The amount must stay large enough for the viewer and the form and too small for the error
  // window; if the windows change their needs, it has to change too.
  const auto outcome = runInstaller(3300);  // the form fits, the error window no more
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_FALSE(terminal_.everShowed("Das Laufwerk kann nicht angesprochen werden!"));
  // Both "x" keys are still queued, so the installer ended without waiting for a key after Enter.
  EXPECT_EQ(terminal_.keysLeft(), 2u);
}

TEST_F(InstallerTest, TheUsersPagerShowsInstallTxtWithTheFileAsItsOneArgument) {
  const fs::path output = sandboxRoot() / "pager.txt";
  const fs::path pager = freshDirectory("pager") / "blaettern";
  // The script writes each argument on a line of its own, so a path split in two would show up as
  // two lines.
  std::ofstream(pager) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << output.string() << "'\n";
  fs::permissions(pager, fs::perms::owner_all);
  ::setenv("PAGER", pager.c_str(), 1);
  terminal_.addKeys({keys::kEsc});  // no viewer key: the first key ends the form
  const auto outcome = runInstaller();
  ::unsetenv("PAGER");
  EXPECT_EQ(readFile(output), (distribution_ / "install.txt").string() + "\n");
  EXPECT_FALSE(terminal_.everShowed("install.txt   Zeile")) << "the built-in viewer stays closed";
  EXPECT_FALSE(outcome.atExit);
}

TEST_F(InstallerTest, EachArchiveLabelCoversTheOneBefore) {
  terminal_.addKeys({keys::kEsc, keys::kF2});
  ASSERT_TRUE(runInstaller().installed);
  // Guards the loop: if no such label were ever shown, the comparison inside would not run and the
  // test would pass without checking anything.
  bool sawPlannerLabel = false;
  for (const auto& screen : terminal_.presented()) {
    const std::string label = screen.rowUtf8(16).substr(4, 33);
    if (label.starts_with("Orbilo.exe...")) {
      sawPlannerLabel = true;
      // The label has 13 characters and the 20 blanks fill the 33 cells, so a remnant of a longer
      // label would show.
      EXPECT_EQ(label, "Orbilo.exe..." + std::string(20, ' '));
    }
  }
  EXPECT_TRUE(sawPlannerLabel);
}

class HostileArchiveTest : public InstallerTest {
 protected:
  // SetUp calls this through the virtual function. The base class makes the four archives first;
  // then daten2 is packed anew, since makeLhaArchive deletes an existing archive before it packs.
  void makeArchives() override {
    InstallerTest::makeArchives();
    makeLhaArchive(distribution_ / "daten2", {{"../boese.txt", "boese"}, {"orbilo", "#!/bin/sh\n"}});
  }
};

TEST_F(HostileArchiveTest, AnArchiveWithADotDotEntryIsRefusedAndTheInstallationStops) {
  // The "x" closes the message about the archive, after which the installer ends.
  terminal_.addKeys({keys::kEsc, keys::kF2, 'x'});
  const auto outcome = runInstaller();
  EXPECT_FALSE(fs::exists(driveC_ / "boese.txt"));
  EXPECT_FALSE(fs::exists(driveC_ / "orbilo" / "boese.txt"));
  EXPECT_TRUE(terminal_.everShowed("Das Archiv daten2 konnte nicht entpackt werden!"));
  EXPECT_FALSE(outcome.installed);
  EXPECT_FALSE(outcome.atExit) << "no set-up over a half-installed directory";
  // The test host notes a command before running it, so the refused daten2 is counted along with
  // daten1.
  EXPECT_EQ(unpackCommands().size(), 2u) << "daten3 and daten4 are not unpacked";
}

class MissingArchiveTest : public InstallerTest {
 protected:
  void makeArchives() override {
    InstallerTest::makeArchives();
    // Removed only after the base class has made it, so the other three archives stay as usual.
    fs::remove(distribution_ / "daten4");
  }
};

TEST_F(MissingArchiveTest, AMissingArchiveIsReportedNotPassedOver) {
  terminal_.addKeys({keys::kEsc, keys::kF2, 'x'});
  const auto outcome = runInstaller();
  EXPECT_TRUE(terminal_.everShowed("Das Archiv daten4 konnte nicht entpackt werden!"));
  // The start program from daten3 is unpacked before daten4 fails, yet it is not to be called.
  EXPECT_FALSE(outcome.atExit);
}

}  // namespace
}  // namespace orbilo::testing
