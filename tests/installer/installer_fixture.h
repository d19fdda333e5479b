#pragma once
// A small distribution and a drive C in a temporary directory, the real host
// with a few seams (free space, directory creation) and a scripted terminal:
// enough to run the whole installer in a test.

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

#include "installer/flow/installer.h"
#include "installer/flow/system_host.h"
#include "platform/console/process.h"
#include "tests/installer/scripted_terminal.h"
#include "tests/support/sandbox.h"

namespace orbilo::testing {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Packs files (name -> content) into an LHA archive with Debian's lha. Names
// may hold directory parts, also "../" ones; each is made under a staging
// directory first.
inline void makeLhaArchive(const fs::path& archive, const std::map<std::string, std::string>& files) {
  const fs::path staging = freshDirectory("pack") / "a" / "b";
  std::vector<std::string> argv{"lha", "c2q", archive.string()};
  for (const auto& [name, content] : files) {
    const fs::path file = (staging / name).lexically_normal();
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    if (content.starts_with("#!")) fs::permissions(file, fs::perms::owner_all);
    argv.push_back(name);
  }
  fs::remove(archive);
  const auto result = console::runProgram(argv, staging);
  ASSERT_TRUE(result.started) << "lha not found";
  ASSERT_EQ(result.exitCode, 0);
}

// The real host, with free space and directory creation open to the test.
class TestHost final : public installer::InstallerHost {
 public:
  TestHost(const console::DriveMap& drives, const console::CriticalErrorHook& hook,
           console::Terminal& terminal)
      : real_(drives, hook, terminal) {}

  std::optional<fs::path> driveRoot(char letter) override { return real_.driveRoot(letter); }
  console::FreeSpace freeSpace(const fs::path& directory) override {
    if (freeBytes) return console::FreeSpace{0, *freeBytes};
    return real_.freeSpace(directory);
  }
  int makeDirectory(const fs::path& directory) override {
    if (!makeDirectoryErrors.empty()) {
      const int error = makeDirectoryErrors.front();
      makeDirectoryErrors.erase(makeDirectoryErrors.begin());
      return error;
    }
    return real_.makeDirectory(directory);
  }
  int changeDirectory(const fs::path& directory) override {
    changedTo = directory;
    return 0;  // the test process stays where it is
  }
  installer::CommandResult run(const installer::Command& command) override {
    commands.push_back(command.text);
    return real_.run(command);
  }

  std::optional<std::uint64_t> freeBytes;
  std::vector<int> makeDirectoryErrors;  // returned first, one per call
  std::vector<std::string> commands;     // the command texts, in order
  fs::path changedTo;

 private:
  installer::SystemHost real_;
};

class InstallerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("PAGER");  // the built-in viewer, answered by the script
    distribution_ = freshDirectory("dist");
    driveC_ = freshDirectory("laufwerk-c");
    drives_.parse("c=" + driveC_.string() + "\n");
    std::ofstream(distribution_ / "install.txt")
        << "Orbilo installieren\nZweite Zeile mit Umlauten: \xc3\xa4\xc3\xb6\xc3\xbc\n";
    makeArchives();
  }

  virtual void makeArchives() {
    makeLhaArchive(distribution_ / "daten1", {{"demo.dt", "demo"}, {"demo.nx0", "0"}, {"demo.nx1", "1"}});
    makeLhaArchive(distribution_ / "daten2", {{"orbilo", "#!/bin/sh\nexit 0\n"}});
    makeLhaArchive(distribution_ / "daten3", {{"start",
                                               "#!/bin/sh\npwd > \"$HOME/start-aufruf.txt\"\nprintf '%s\\n' "
                                               "\"$@\" >> \"$HOME/start-aufruf.txt\"\n"}});
    makeLhaArchive(distribution_ / "daten4", {{"form1.wri", "{\\rtf1 Info}"}, {"orbilo.bmp", "BM"}});
  }

  installer::InstallerOutcome runInstaller(std::size_t memory = installer::MemoryBudget::kDefaultCapacity) {
    installer::MemoryBudget budget(memory);
    installer::TextScreen screen(terminal_, budget);
    installer::InstallerSettings settings;
    settings.distribution = distribution_;
    settings.finalWait = std::chrono::milliseconds(0);
    installer::Installer installer(screen, host_, hook_, settings);
    auto outcome = installer.run();
    for (int i = 0; i < installer::kFormFieldCount; ++i)
      fields_[static_cast<std::size_t>(i)] = installer.fieldText(i);
    return outcome;
  }

  [[nodiscard]] std::vector<std::string> unpackCommands() const {
    std::vector<std::string> out;
    for (const auto& text : host_.commands) {
      if (text.starts_with("lha ")) out.push_back(text);
    }
    return out;
  }

  fs::path distribution_;
  fs::path driveC_;
  console::DriveMap drives_{fs::path()};
  console::CriticalErrorHook hook_;
  ScriptedTerminal terminal_;
  TestHost host_{drives_, hook_, terminal_};
  std::array<std::string, installer::kFormFieldCount> fields_;
};

}  // namespace orbilo::testing
