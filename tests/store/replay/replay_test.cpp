// The store writes the same bytes as the engine it replaced: one fixed
// sequence of operations (replay_driver.cpp) through both engines, and every
// file compared with cmp.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

// A directory iterator promises no order, so the names are sorted to make two listings comparable.
std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs each driver as its own process in its own directory, then compares first the file names and
// then the contents. Without the earlier driver the test is skipped, not failed.
TEST(StoreReplay, FilesAreByteIdenticalToTheEarlierEngine) {
#ifndef ORBILO_REPLAY_BEFORE
  GTEST_SKIP() << "the engine of commit " ORBILO_REPLAY_COMMIT
                  " could not be taken from the repository's history (no git, or a checkout without"
                  " that commit) when the build was configured";
#else
  const fs::path root = fs::current_path();
  const fs::path before = root / "before";
  const fs::path today = root / "today";
  fs::create_directories(before);
  fs::create_directories(today);
  // The driver changes into the directory it is given, so both runs use the same relative store
  // names.
  ASSERT_EQ(orbilo::testing::runToFile({ORBILO_REPLAY_BEFORE, before.string()}, root / "before.log",
                                       orbilo::testing::ErrorOutput::IntoTheFile),
            0)
      << orbilo::testing::fileText(root / "before.log");
  ASSERT_EQ(orbilo::testing::runToFile({ORBILO_REPLAY_TODAY, today.string()}, root / "today.log",
                                       orbilo::testing::ErrorOutput::IntoTheFile),
            0)
      << orbilo::testing::fileText(root / "today.log");

  const std::vector<std::string> names = namesIn(before);
  // This must hold before the loop, which looks up every name in both directories.
  ASSERT_EQ(namesIn(today), names);
  // Both stores, each with its data file and its indexes.
  EXPECT_GE(names.size(), 5u);
  // At least five files are due: "dup" ends with a data file and two indexes, "uniq" with a data
  // file and one.
  for (const std::string& name : names) {
    // The size floor keeps two equally empty files from passing as a match.
    EXPECT_GT(fs::file_size(before / name), 157u) << name;
    EXPECT_EQ(orbilo::testing::runToFile({"cmp", (before / name).string(), (today / name).string()},
                                         root / "cmp.log", orbilo::testing::ErrorOutput::IntoTheFile),
              0)
        << orbilo::testing::fileText(root / "cmp.log");
  }
#endif
}

}  // namespace
