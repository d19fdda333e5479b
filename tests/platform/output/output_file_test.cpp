// Output files over real paths: what may be replaced, the mode of a new file,
// a failed write. The tests run as root in CI, so a device node or a FIFO
// that were not refused would really be replaced: the nodes are made here.
#include "platform/output/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

#include "tests/support/run_program.h"
#include "tests/support/sandbox.h"

namespace orbilo::platform {
namespace {

namespace fs = std::filesystem;
using orbilo::testing::fileText;

void put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Looks at the entry itself, not at what a link points to. If nothing is there the structure stays
// zeroed, so a missing path compares equal before and after.
struct stat lstatOf(const fs::path& path) {
  struct stat st {};
  (void)::lstat(path.c_str(), &st);
  return st;
}

// Each test starts with a new directory holding three files of a store named "demo". The member
// store is their common path without an extension, the form in which writeOutputFile is given it.
class OutputFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = orbilo::testing::freshDirectory("out");
    store = (dir / "demo").string();
    for (const char* ext : {".dt", ".nx0", ".nx1"}) put(store + ext, std::string("store ") + ext);
  }
  fs::path dir;
  std::string store;
};

TEST_F(OutputFile, OnlyARegularFileOutsideTheStoresIsReplaced) {
  // The expected mode of a new file depends on the umask: 0666 without 022 is 0644. The umask
  // belongs to the whole process and is put back at the end.
  const mode_t before = ::umask(022);
  const struct {
    const char* name;
    std::function<bool(const fs::path&)> make;  // what stands there first
    const char* refusal;                        // part of the message; nullptr: written
  } cases[] = {
      {"neu.ics", [](const fs::path&) { return true; }, nullptr},
      {"alt.ics",
       [](const fs::path& p) {
         put(p, "alt");
         return true;
       },
       nullptr},
      {"fifo", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0644) == 0; },
       "Unter diesem Namen steht eine benannte Pipe (FIFO); ersetzt wird nur eine gewöhnliche Datei."},
      {"link",
       [](const fs::path& p) {
         put(p.string() + ".ziel", "ziel");
         // The target is a bare file name, which resolves in the link's own directory.
         fs::create_symlink(p.filename().string() + ".ziel", p);
         return true;
       },
       "Unter diesem Namen steht eine symbolische Verknüpfung;"},
      {"null", [](const fs::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
       "Unter diesem Namen steht eine Gerätedatei;"},
      {"verzeichnis", [](const fs::path& p) { return fs::create_directory(p); },
       "Unter diesem Namen steht ein Verzeichnis."},
      {"fehlt/x.pdf", [](const fs::path&) { return true; }, "Das Verzeichnis gibt es nicht"},
      {"demo.dt", [](const fs::path&) { return true; }, "Die Datei gehört zu "},
      {"demo.nx0", [](const fs::path&) { return true; }, "Die Datei gehört zu "},
      {"DEMO.NX1", [](const fs::path&) { return true; }, "Die Datei gehört zu "},
      {"Demo.nx7", [](const fs::path&) { return true; }, "Die Datei gehört zu "},
      {"zweitname",
       [](const fs::path& p) {
         // The hard link's name has nothing in common with the store, so only the identity of the
         // file can give it away. The cases above it, such as "Demo.nx7", do not exist on a
         // case-sensitive file system and must be refused by name alone.
         fs::create_hard_link(p.parent_path() / "demo.nx1", p);
         return true;
       },
       "Die Datei gehört zu "},
  };
  for (const auto& c : cases) {
    const fs::path target = dir / c.name;
    if (!c.make(target)) {
      // errno still comes from the call inside make, so it has to be read before anything else can
      // change it.
      if (errno == EPERM) {  // a device node needs root (CI has it)
        std::cout << c.name << ": nicht geprüft, keine Berechtigung für mknod\n";
        continue;
      }
      ADD_FAILURE() << c.name << ": cannot be made here (" << errno << ")";
      continue;
    }
    const struct stat old = lstatOf(target);
    const std::string problem = writeOutputFile(target.string(), "neu", {store});
    if (!c.refusal) {
      EXPECT_EQ(problem, "") << c.name;
      EXPECT_EQ(fileText(target), "neu") << c.name;
      EXPECT_EQ(lstatOf(target).st_mode & 07777, 0644u) << c.name;
      continue;
    }
    EXPECT_NE(problem.find(c.refusal), std::string::npos) << c.name << ": " << problem;
    const struct stat now = lstatOf(target);
    // Comparing inodes shows a replacement that the name would hide: a new file renamed over the
    // old one has a different inode number.
    EXPECT_EQ(now.st_ino, old.st_ino) << c.name << ": replaced";
    EXPECT_EQ(now.st_mode, old.st_mode) << c.name;
  }
  // Checked after all cases, so a write through any of the refused names, the hard link included,
  // would show here.
  for (const char* ext : {".dt", ".nx0", ".nx1"})
    EXPECT_EQ(fileText(store + ext), std::string("store ") + ext) << ext;
  EXPECT_EQ(fileText(dir / "link.ziel"), "ziel") << "the link's target stays too";
  // Neither a successful nor a refused write may leave a temporary file behind.
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_NE(entry.path().filename().string().rfind(".orbilo-", 0), 0u) << entry.path();
  ::umask(before);
}

// A replaced file keeps its mode; a new one gets what the umask allows,
// whatever the temporary file had.
TEST_F(OutputFile, ModeOfNewAndReplacedFiles) {
  // This umask separates the two rules: a new file gets 0666 without 027, which is 0640, while the
  // replaced file has to keep its 0600.
  const mode_t before = ::umask(027);
  const fs::path kept = dir / "privat.txt";
  put(kept, "alt");
  fs::permissions(kept, fs::perms(0600));
  ASSERT_EQ(writeOutputFile(kept.string(), "neu"), "");
  EXPECT_EQ(lstatOf(kept).st_mode & 07777, 0600u);
  ASSERT_EQ(writeOutputFile((dir / "neu.txt").string(), "neu"), "");
  EXPECT_EQ(lstatOf(dir / "neu.txt").st_mode & 07777, 0640u);
  ::umask(before);
}

// Fails only the write step and inherits the other operations, so the temporary file is handled as
// usual. errno must be set because the message is derived from it.
class FullDisk final : public OutputFileOps {
 public:
  bool writeAll(int, const char*, std::size_t) override {
    errno = ENOSPC;
    return false;
  }
};

TEST_F(OutputFile, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  const fs::path target = dir / "alt.ics";
  put(target, "alt");
  FullDisk full;
  EXPECT_EQ(writeOutputFile(target.string(), "neu", {}, &full), "Der Datenträger ist voll.");
  EXPECT_EQ(fileText(target), "alt");
  // The second way to end without a result: nothing fails, but the caller drops the output. The
  // temporary file is first shown to exist, as its absence after discard would otherwise prove
  // nothing.
  PendingOutput dropped(target.string(), {});
  ASSERT_EQ(dropped.problem(), "");
  const std::string temporary = dropped.temporaryPath();
  EXPECT_TRUE(fs::exists(temporary));
  dropped.discard();
  EXPECT_FALSE(fs::exists(temporary));
  EXPECT_EQ(fileText(target), "alt");
}

}  // namespace
}  // namespace orbilo::platform
