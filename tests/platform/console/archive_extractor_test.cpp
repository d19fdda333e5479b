/*
 * Unpacks LHA archives into a sandbox directory and compares what lands on disk with what the
 * extraction report says. The fixture writes hand-made archives to root_/daten1 and extracts them
 * into root_/ziel, so an entry that climbs one level out shows up in root_, where the tests look
 * for it. One test has the real lha program build its archive, another measures memory in a forked
 * child, and a table at the end checks the file name rule without any archive.
 */
#include "platform/console/archive_extractor.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/console/process.h"
#include "tests/platform/console/lha_writer.h"
#include "tests/support/sandbox.h"

namespace orbilo::console {
namespace {

namespace fs = std::filesystem;
using orbilo::testing::LhaEntry;
using orbilo::testing::writeLhaArchive;

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class ArchiveExtractorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = orbilo::testing::freshDirectory("extract");
    target_ = root_ / "ziel";
    fs::create_directory(target_);
  }

  // Overwrites daten1 with the given entries before unpacking, so a test can call it again and
  // again against the same target_.
  ExtractReport extract(const std::vector<LhaEntry>& entries) {
    writeLhaArchive(root_ / "daten1", entries);
    return extractArchive(root_ / "daten1", target_, hook_);
  }

  fs::path root_;
  fs::path target_;
  // No test here installs a handler on it, so extraction runs with nobody to ask about a drive
  // failure.
  CriticalErrorHook hook_;
};

TEST_F(ArchiveExtractorTest, ArchiveMadeByLhaUnpacksFlatIntoTheTarget) {
  const fs::path source = root_ / "quelle";
  fs::create_directories(source / "sub");
  std::ofstream(source / "demo.dt") << "Termine";
  std::ofstream(source / "sub" / "form1.wri") << "{\\rtf1 Hallo}";
  // Runs inside source so that the archive stores relative names, one of them with a directory in
  // front.
  const auto made =
      runProgram({"lha", "c2q", (root_ / "daten1").string(), "demo.dt", "sub/form1.wri"}, source);
  ASSERT_TRUE(made.started) << "lha is part of the build dependencies";
  ASSERT_EQ(made.exitCode, 0);
  const ExtractReport report = extractArchive(root_ / "daten1", target_, hook_);
  EXPECT_TRUE(report.ok()) << report.errorText;
  // The report lists names as they are in the target, so sub/form1.wri appears as form1.wri.
  EXPECT_EQ(report.extracted, (std::vector<std::string>{"demo.dt", "form1.wri"}));
  EXPECT_EQ(readFile(target_ / "demo.dt"), "Termine");
  EXPECT_EQ(readFile(target_ / "form1.wri"), "{\\rtf1 Hallo}");
  EXPECT_FALSE(fs::exists(target_ / "sub"));
}

TEST_F(ArchiveExtractorTest, UnsafeNamesAreRefusedAndTheRestIsUnpacked) {
  // Four ways out of the target: a parent step at the front, parent steps behind a directory, an
  // absolute path and a drive letter. The good entry comes last, which shows that a refusal does
  // not end the run.
  const ExtractReport report = extract({
      {"../ausserhalb.txt", "boese", std::nullopt},
      {"sub/../../auch.txt", "boese", std::nullopt},
      {"/tmp/absolut.txt", "boese", std::nullopt},
      {"c:\\autoexec.bat", "boese", std::nullopt},
      {"gut.txt", "gut", std::nullopt},
  });
  EXPECT_TRUE(report.opened);
  // One refused entry is enough to make ok() false, even though the archive opened and gut.txt was
  // written.
  EXPECT_FALSE(report.ok());
  EXPECT_EQ(report.refused.size(), 4u);
  EXPECT_EQ(report.extracted, (std::vector<std::string>{"gut.txt"}));
  EXPECT_FALSE(fs::exists(root_ / "ausserhalb.txt"));
  // Seen from root_/ziel, sub/../../auch.txt goes down one level and up two, so it would land here
  // in root_.
  EXPECT_FALSE(fs::exists(root_ / "auch.txt"));
  EXPECT_EQ(readFile(target_ / "gut.txt"), "gut");
}

TEST_F(ArchiveExtractorTest, LinksLeadingOutAreRefusedAndExistingLinksAreReplacedNotFollowed) {
  std::ofstream(root_ / "geheim.txt") << "geheim";
  // A link planted in the target before the installation.
  fs::create_symlink(root_ / "geheim.txt", target_ / "orbilo.ini");
  // A mode of 0120777 marks a symbolic link, stored as "name|target". The first two point outside
  // the target directory and count as refused; nah points to a neighbour and is accepted, although
  // no demo.dt exists there.
  const ExtractReport report = extract({
      {"raus|/etc/passwd", "", std::uint16_t{0120777}},
      {"hoch|../geheim.txt", "", std::uint16_t{0120777}},
      {"nah|demo.dt", "", std::uint16_t{0120777}},
      {"orbilo.ini", "neu", std::nullopt},
  });
  EXPECT_EQ(report.refused.size(), 2u) << report.errorText;
  EXPECT_FALSE(fs::is_symlink(target_ / "raus"));
  EXPECT_FALSE(fs::is_symlink(target_ / "hoch"));
  EXPECT_TRUE(fs::is_symlink(target_ / "nah"));
  EXPECT_EQ(fs::read_symlink(target_ / "nah"), "demo.dt");
  EXPECT_FALSE(fs::is_symlink(target_ / "orbilo.ini"));
  // Writing through the planted link would have put "neu" into geheim.txt, so the link itself has
  // to give way to a regular file.
  EXPECT_EQ(readFile(target_ / "orbilo.ini"), "neu");
  EXPECT_EQ(readFile(root_ / "geheim.txt"), "geheim");
}

TEST_F(ArchiveExtractorTest, ProgramsBecomeExecutableAndNothingGetsSetUidOrWorldWrite) {
  // The first two entries have no execute bit stored, but their data begin with the ELF mark and
  // with "#!", and both must end up as 0755. For demo.dt, 04777 loses the set-uid bit 04000 and
  // the write bits 0022, which leaves 0755. The ELF literal is split because "E" is a hex digit
  // and would otherwise join the \x7f escape.
  const ExtractReport report = extract({
      {"orbilo",
       std::string("\x7f"
                   "ELF\x02\x01",
                   6),
       std::nullopt},  // no mode stored, like jlha
      {"start", "#!/bin/sh\n", std::uint16_t{0100644}},
      {"demo.dt", "daten", std::uint16_t{0104777}},
  });
  ASSERT_TRUE(report.ok()) << report.errorText;
  auto mode = [&](const char* name) {
    struct stat info {};
    EXPECT_EQ(::stat((target_ / name).c_str(), &info), 0);
    // The mask drops the file type but keeps the set-uid, set-gid and sticky bits, so a leftover
    // 04000 would fail the comparison.
    return info.st_mode & 07777;
  };
  EXPECT_EQ(mode("orbilo"), 0755u);
  EXPECT_EQ(mode("start"), 0755u);
  EXPECT_EQ(mode("demo.dt"), 0755u);  // executable as stored, but no set-uid, no world write
}

TEST_F(ArchiveExtractorTest, InstallingAgainReplacesTheFiles) {
  ASSERT_TRUE(extract({{"demo.dt", "alt", std::nullopt}}).ok());
  ASSERT_TRUE(extract({{"demo.dt", "neu", std::nullopt}}).ok());
  EXPECT_EQ(readFile(target_ / "demo.dt"), "neu");
  for (const auto& entry : fs::directory_iterator(target_)) {
    EXPECT_EQ(entry.path().filename(), "demo.dt") << "no temporary file may stay behind";
  }
}

TEST_F(ArchiveExtractorTest, MissingOrBrokenArchivesAreReportedNotPassedOver) {
  const ExtractReport missing = extractArchive(root_ / "daten9", target_, hook_);
  EXPECT_FALSE(missing.opened);
  EXPECT_FALSE(missing.ok());
  std::ofstream(root_ / "kaputt") << "das ist kein Archiv, nur Text ohne Kopf";
  const ExtractReport broken = extractArchive(root_ / "kaputt", target_, hook_);
  // Only ok() is checked for the broken archive; whether such a file counts as opened is left
  // open.
  EXPECT_FALSE(broken.ok());
}

TEST_F(ArchiveExtractorTest, AWriteThatFailsIsReportedWithItsError) {
  // The target vanished and a file took its name: no write can succeed.
  fs::remove(target_);
  std::ofstream(target_) << "keine Verzeichnis";
  const ExtractReport report = extract({{"demo.dt", "daten", std::nullopt}});
  EXPECT_TRUE(report.opened);
  EXPECT_FALSE(report.ok());
  // A path that leads through a regular file fails with ENOTDIR for root as well, whereas a
  // read-only directory would not stop root.
  EXPECT_EQ(report.writeError, ENOTDIR);
  EXPECT_TRUE(report.extracted.empty());
  EXPECT_NE(report.errorText.find("demo.dt"), std::string::npos);
}

TEST_F(ArchiveExtractorTest, AnArchiveLargerInAllThanAllowedIsRefusedBeforeAnythingIsWritten) {
  // Each entry is small; together they exceed what may be written.
  const std::vector<LhaEntry> entries{{"eins.dt", std::string(600, 'a'), std::nullopt},
                                      {"zwei.dt", std::string(600, 'b'), std::nullopt}};
  writeLhaArchive(root_ / "daten1", entries);
  ExtractOptions options;
  // 600 + 600 = 1200 bytes exceed the limit, while eins.dt alone would fit. Checking only during
  // the writing would therefore leave eins.dt behind.
  options.maxTotalBytes = 1000;
  const ExtractReport refused = extractArchive(root_ / "daten1", target_, hook_, options);
  EXPECT_TRUE(refused.opened);
  EXPECT_TRUE(refused.tooLarge);
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(refused.bytesWritten, 0u);
  EXPECT_TRUE(fs::is_empty(target_)) << "nothing of a refused archive lands in the target";

  options.maxTotalBytes = 1200;  // exactly what the entries hold
  const ExtractReport fits = extractArchive(root_ / "daten1", target_, hook_, options);
  // The limit is inclusive: a total equal to maxTotalBytes passes.
  EXPECT_TRUE(fits.ok()) << fits.errorText;
  EXPECT_EQ(fits.bytesWritten, 1200u);
  EXPECT_EQ(readFile(target_ / "zwei.dt"), std::string(600, 'b'));
}

// The largest resident size of a child that unpacks the archive, in KiB.
long childPeakKib(const fs::path& archive, const fs::path& target) {
  const pid_t child = ::fork();
  if (child == 0) {
    CriticalErrorHook hook;
    // _exit skips the exit handlers and stream buffers inherited from the test process, which
    // would otherwise run and be flushed twice.
    _exit(extractArchive(archive, target, hook).ok() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child unpacked the archive";
  struct rusage usage {};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  // RUSAGE_CHILDREN covers only children already waited for, so the wait must come first. The
  // value is the largest of all such children so far: an earlier, bigger child could raise the
  // figure but never lower it.
  return usage.ru_maxrss;
}

TEST_F(ArchiveExtractorTest, EntriesAreCopiedInChunksNotHeldWholeInMemory) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer's shadow memory and quarantine make the peak size say nothing";
#endif
  constexpr std::size_t kEntryBytes = std::size_t{48} << 20;
  {
    // Built and written here, freed before the child starts.
    writeLhaArchive(root_ / "daten1", {{"gross.bin", std::string(kEntryBytes, 'x'), std::nullopt}});
  }
  // A forked child starts out with its parent's resident pages, so an entry string still alive
  // here would count towards the child's peak.
  const long peakKib = childPeakKib(root_ / "daten1", target_);
  EXPECT_EQ(fs::file_size(target_ / "gross.bin"), kEntryBytes);
  // 50331648 / 1024 / 2 = 24576 KiB, half the size of the entry.
  EXPECT_LT(peakKib, static_cast<long>(kEntryBytes / 1024 / 2))
      << "a 48 MiB entry must not be held in memory";
}

struct NameCase {
  const char* stored;
  const char* expected;  // "" when refused
};

class SafeFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SafeFileNameTest, KeepsOnlyTheFileNameOfHarmlessNames) {
  EXPECT_EQ(safeFileName(GetParam().stored), GetParam().expected) << GetParam().stored;
}

// Slash and backslash both separate directories. A ".." part refuses the whole name even if a
// harmless name follows, while "..demo" passes because its dots are only part of a longer name. A
// name ending in a separator leaves no file name and is refused too. The cases are called case0,
// case1 and so on, because gtest does not accept dots or slashes in test names.
INSTANTIATE_TEST_SUITE_P(
    Names, SafeFileNameTest,
    ::testing::Values(NameCase{"demo.dt", "demo.dt"}, NameCase{"sub/demo.dt", "demo.dt"},
                      NameCase{"sub\\demo.dt", "demo.dt"}, NameCase{"./demo.dt", "demo.dt"},
                      NameCase{"..", ""}, NameCase{"../demo.dt", ""}, NameCase{"a/../../demo.dt", ""},
                      NameCase{"..\\demo.dt", ""}, NameCase{"/etc/passwd", ""}, NameCase{"\\demo.dt", ""},
                      NameCase{"c:demo.dt", ""}, NameCase{"", ""}, NameCase{"sub/", ""},
                      NameCase{"..demo", "..demo"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace orbilo::console
