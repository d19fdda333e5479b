/*
 * Checks the console layer against real directories, files and child processes. The program tests
 * share one path: recorder writes a shell script that logs its working directory and arguments,
 * the code under test starts it, and readFile hands the log back for comparison. Those scripts lie
 * in directories from freshDirectory, one name per test. The colour and screen tests are plain
 * arithmetic on attribute bytes and cell offsets and need no files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "platform/console/colour_map.h"
#include "platform/console/critical_error.h"
#include "platform/console/drive_map.h"
#include "platform/console/drive_space.h"
#include "platform/console/pager.h"
#include "platform/console/process.h"
#include "platform/console/screen_buffer.h"
#include "platform/console/setup_program.h"
#include "tests/support/sandbox.h"

namespace orbilo::console {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A stand-in program that writes its working directory and each argument on
// a line of its own.
fs::path recorder(const fs::path& directory, const std::string& name, const fs::path& output) {
  // The output path goes into the script between single quotes, so it must not contain one itself.
  // The first redirection truncates the log and the loop appends, so a script started several
  // times leaves only its last run. The temporary stream closes at the end of the statement; a
  // script still open for writing could not be executed.
  fs::path script = directory / name;
  std::ofstream(script) << "#!/bin/sh\npwd > '" << output.string()
                        << "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" << output.string()
                        << "'\n";
  fs::permissions(script, fs::perms::owner_all);
  return script;
}

TEST(DriveMapTest, MapsLettersFromTheFileAndKeepsHomeAsC) {
  DriveMap map("/home/anna");
  // The three skipped lines are "f=relativ" (no absolute path), "n=/zu/weit" (a letter that is not
  // accepted) and "kaputt" (no equals sign). Comments, the section line and the blank line do not
  // count. The upper-case D, the colon after e and the carriage return must all be tolerated.
  const int skipped = map.parse(
      "# Laufwerke\n[Laufwerke]\nD = /media/usb\ne: = ~/stick\r\nf=relativ\nn=/zu/weit\nkaputt\n\n; "
      "Kommentar\n");
  EXPECT_EQ(skipped, 3);
  EXPECT_EQ(map.rootOf('c'), fs::path("/home/anna"));
  EXPECT_EQ(map.rootOf('C'), fs::path("/home/anna"));
  EXPECT_EQ(map.rootOf('d'), fs::path("/media/usb"));
  EXPECT_EQ(map.rootOf('e'), fs::path("/home/anna/stick"));
  EXPECT_FALSE(map.rootOf('f'));
  EXPECT_FALSE(map.rootOf('g'));
  EXPECT_FALSE(map.rootOf('n'));
  // A second parse works on the same map: home is only the default for C, and an entry in the file
  // overrides it.
  map.parse("c=/srv/orbilo\n");
  EXPECT_EQ(map.rootOf('c'), fs::path("/srv/orbilo"));
}

TEST(DriveMapTest, ReadsTheFileInTheConfigurationDirectory) {
  const fs::path file = DriveMap::defaultFile();
  EXPECT_EQ(file.filename(), "laufwerke.ini");
  // An output stream does not create directories, so the parent has to exist before the file is
  // written.
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "d=/mnt/d\n";
  DriveMap map(DriveMap::homeDirectory());
  ASSERT_TRUE(map.load(file));
  EXPECT_EQ(map.rootOf('d'), fs::path("/mnt/d"));
  // The file names no c, so loading it must leave the default root in place.
  EXPECT_EQ(map.rootOf('c'), DriveMap::homeDirectory());
}

TEST(DriveSpaceTest, ReportsFreeSpaceAndMissingDrives) {
  const fs::path dir = orbilo::testing::freshDirectory("space");
  const FreeSpace space = freeSpaceOf(dir);
  EXPECT_EQ(space.error, 0);
  EXPECT_GT(space.bytes, 0u);
  EXPECT_NE(freeSpaceOf(dir / "fehlt").error, 0);
  std::ofstream(dir / "datei") << "x";
  // A file system query would also succeed on a regular file, so ENOTDIR shows that the path
  // itself is checked for being a directory.
  EXPECT_EQ(freeSpaceOf(dir / "datei").error, ENOTDIR);
}

TEST(DriveSpaceTest, MakesOneLevelAndAcceptsAnExistingDirectory) {
  const fs::path dir = orbilo::testing::freshDirectory("mkdir");
  EXPECT_EQ(makeDirectory(dir / "orbilo"), 0);
  EXPECT_TRUE(fs::is_directory(dir / "orbilo"));
  EXPECT_EQ(makeDirectory(dir / "orbilo"), 0);
  // The parent "a" does not exist, and ENOENT shows that it is not created on the way.
  EXPECT_EQ(makeDirectory(dir / "a" / "b"), ENOENT);
  std::ofstream(dir / "datei") << "x";
  // Plain mkdir reports EEXIST for a file as well as for a directory; the expected results tell
  // the two apart, 0 for the directory and ENOTDIR for the file.
  EXPECT_EQ(makeDirectory(dir / "datei"), ENOTDIR);
}

TEST(CriticalErrorHookTest, AsksOnDriveFailuresAndRetriesWhileTheAnswerIsRetry) {
  CriticalErrorHook hook;
  std::vector<CriticalError> asked;
  // The counter is shared by both EIO and EROFS runs. At 2 and 1 the answer is retry, so the first
  // guard runs three times and asks twice; at 0 the answer is fail, so the second guard runs once
  // and hands its EROFS back.
  int answersLeft = 2;
  hook.install([&](const CriticalError& error) {
    asked.push_back(error);
    return answersLeft-- > 0 ? CriticalAnswer::retry : CriticalAnswer::fail;
  });
  int attempts = 0;
  EXPECT_EQ(hook.guard('d', true, [&] { return ++attempts < 3 ? EIO : 0; }), 0);
  EXPECT_EQ(attempts, 3);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].driveLetter, 'd');
  EXPECT_EQ(asked[0].errorNumber, EIO);
  attempts = 0;
  EXPECT_EQ(hook.guard('d', true, [&] { return ++attempts, EROFS; }), EROFS);
  EXPECT_EQ(attempts, 1) << "no retry left: the answer is fail";
  asked.clear();
  EXPECT_EQ(hook.guard('d', true, [] { return ENOENT; }), ENOENT);
  EXPECT_TRUE(asked.empty()) << "a missing file is no drive failure";
}

TEST(ProcessTest, ArgumentsReachTheProgramUnchangedWithoutAShell) {
  const fs::path dir = orbilo::testing::freshDirectory("spawn");
  const fs::path output = dir / "aufruf.txt";
  const fs::path program = recorder(dir, "zeige", output);
  // Every piece here would be split, expanded or executed by a shell. The file "boese" would
  // appear in dir, the child's working directory, which is why the last check looks there.
  const std::string hostile = "orbilo & rm -rf ~; $(touch boese) 'x' \"y\" `z` *";
  const ProcessResult result = runProgram({program.string(), hostile, "zwei Worte"}, dir);
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(readFile(output), dir.string() + "\n" + hostile + "\nzwei Worte\n");
  EXPECT_FALSE(fs::exists(dir / "boese"));
}

TEST(ProcessTest, AProgramThatCannotRunIsReportedAsNotStarted) {
  // A name without a slash is searched for in PATH. The failure has to arrive as spawnError, not
  // as an exit code that a program could also have returned.
  const ProcessResult missing = runProgram({"orbilo-gibt-es-nicht"});
  EXPECT_FALSE(missing.started);
  EXPECT_EQ(missing.spawnError, ENOENT);
  EXPECT_EQ(splitWords("  less   -R\t-X "), (std::vector<std::string>{"less", "-R", "-X"}));
}

TEST(PagerTest, RunsThePagerWordsWithTheFileAsOneArgument) {
  const fs::path dir = orbilo::testing::freshDirectory("pager");
  const fs::path output = dir / "pager.txt";
  const fs::path program = recorder(dir, "blaettern", output);
  ::setenv("PAGER", (program.string() + " -R").c_str(), 1);
  // PAGER is split at blanks into the program and "-R", so the sandbox path must not contain
  // blanks.
  const auto pager = userPager();
  ASSERT_EQ(pager.size(), 2u);
  const ProcessResult result = runPager(pager, dir / "install; echo boese.txt");
  ::unsetenv("PAGER");
  ASSERT_TRUE(result.started);
  // Searched for rather than compared whole, because the log's first line is the working
  // directory, which this test does not set.
  EXPECT_NE(readFile(output).find("-R\n" + (dir / "install; echo boese.txt").string() + "\n"),
            std::string::npos);
  EXPECT_TRUE(userPager().empty());
}

TEST(SetupProgramTest, StartsStartFromTheInstallationDirectoryWithTheGroup) {
  const fs::path dir = orbilo::testing::freshDirectory("setup");
  const fs::path output = dir / "start.txt";
  // The script takes the setup program's name inside dir, so startSetupProgram finds it there as
  // if it were installed.
  recorder(dir, kSetupProgramName, output);
  struct Case {
    const char* group;
    std::string arguments;
  } const cases[] = {{"Termine", "Termine\n"}, {"-h", "--\n-h\n"}, {"Büro-Team", "Büro-Team\n"}};
  // A group that begins with a dash gets "--" in front, so "-h" is read as a name and not as an
  // option; other groups are passed alone.
  for (const Case& c : cases) {
    const ProcessResult result = startSetupProgram(dir, c.group);
    ASSERT_TRUE(result.started) << c.group;
    EXPECT_EQ(readFile(output), dir.string() + "\n" + c.arguments) << c.group;
  }
  EXPECT_FALSE(startSetupProgram(dir / "leer", "Termine").started);
}

TEST(ColourMapTest, ScreenColoursBecomeAnsiColours) {
  // 0x1F: white on blue; 0x4F: white on red; 0x3E: yellow on cyan.
  const TerminalColours white = coloursOf(0x1F, 256);
  // The low four bits are the foreground and the next three the background. Screen colours and
  // ANSI colours have the bits for red and blue swapped, so blue 1 becomes 4, and red 4 becomes 1
  // in the next case.
  EXPECT_EQ(white.foreground, 15);
  EXPECT_EQ(white.background, 4);
  EXPECT_FALSE(white.bold);
  EXPECT_EQ(coloursOf(0x4F, 16).background, 1);
  const TerminalColours yellow = coloursOf(0x3E, 8);
  // With 8 colours the bright bit cannot be part of the number: foreground 14 is 8 + 6, where 6
  // becomes 3 and the 8 becomes bold.
  EXPECT_EQ(yellow.foreground, 3);
  EXPECT_EQ(yellow.background, 6);
  EXPECT_TRUE(yellow.bold);
  EXPECT_EQ(coloursOf(0x7B, 8).background, 7);
}

TEST(ScreenBufferTest, CellsLieAtTheTextScreenOffsets) {
  ScreenBuffer screen;
  EXPECT_EQ(ScreenBuffer::offsetOf(1, 1), 0u);
  // Columns and rows count from 1, column first, with two bytes per cell: (24 * 80 + 79) * 2 =
  // 3998, and for column 3 of row 2, (80 + 2) * 2 = 164.
  EXPECT_EQ(ScreenBuffer::offsetOf(80, 25), 3998u);
  EXPECT_EQ(ScreenBuffer::offsetOf(3, 2), 164u);
  screen.setCell(3, 2, 0xB0, 0x1F);
  EXPECT_EQ(screen.data()[164], 0xB0);
  EXPECT_EQ(screen.data()[165], 0x1F);
  // The character byte 0xB0 becomes a three-byte UTF-8 sequence. It starts at byte 2 because the
  // two blanks before it take one byte each.
  EXPECT_EQ(screen.rowUtf8(2).substr(2, 3), "\xe2\x96\x91");
  screen.setCell(81, 1, 'x', 0x07);  // outside: ignored
  // Without a range check, column 81 of row 1 would have offset 160, which is column 1 of row 2,
  // so that cell is the one to look at.
  EXPECT_EQ(screen.character(1, 2), ' ');
  screen.setCursor(81, 25);
  EXPECT_FALSE(screen.cursorVisible());
}

}  // namespace
}  // namespace orbilo::console
