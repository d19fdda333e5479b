/*
 * Gives the process a directory of its own, points the home and XDG variables into it, selects
 * Qt's offscreen platform and drops the display and session bus variables. The root is kept in one
 * static slot that freshDirectory() and sandboxRoot() read, so enterSandbox() has to run before
 * them. The source and build directories come from the environment if set there, else from the
 * build's macros.
 */
#include "tests/support/sandbox.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace orbilo::testing {
namespace {

std::filesystem::path& rootSlot() {
  static std::filesystem::path root;  // set once by enterSandbox
  return root;
}

void setEnv(const char* name, const std::filesystem::path& value) {
  std::filesystem::create_directories(value);
  ::setenv(name, value.c_str(), 1);
}

}  // namespace

void enterSandbox() {
  // ORBILO_SANDBOX_PARENT overrides where the build put its sandboxes.
  const char* parent = std::getenv("ORBILO_SANDBOX_PARENT");
  std::filesystem::path base =
      parent ? std::filesystem::path(parent) : std::filesystem::path(ORBILO_TEST_SANDBOX_PARENT);
  std::filesystem::create_directories(base);
  // mkdtemp replaces the six X in place, so pattern holds the real directory name afterwards.
  std::string pattern = (base / "orbilo-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  rootSlot() = pattern;
  const auto& root = rootSlot();
  setEnv("HOME", root / "home");
  setEnv("XDG_CONFIG_HOME", root / "home/.config");
  setEnv("XDG_DATA_HOME", root / "home/.local/share");
  setEnv("XDG_CACHE_HOME", root / "home/.cache");
  setEnv("XDG_STATE_HOME", root / "home/.local/state");
  setEnv("XDG_RUNTIME_DIR", root / "runtime");
  // The XDG base directory specification wants the runtime directory open to its owner alone, mode
  // 0700.
  std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  ::setenv("XDG_DATA_DIRS", (root / "share").c_str(), 1);
  ::setenv("XDG_CONFIG_DIRS", (root / "etc-xdg").c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  // The working directory is this subdirectory and not the root itself, so the directories of
  // freshDirectory() lie beside it.
  std::filesystem::create_directories(root / "work");
  std::filesystem::current_path(root / "work");
}

const std::filesystem::path& sandboxRoot() { return rootSlot(); }

std::filesystem::path freshDirectory(const std::string& hint) {
  std::string pattern = (rootSlot() / (hint + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

std::filesystem::path sourceDir() {
  const char* dir = std::getenv("ORBILO_SOURCE_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::path(ORBILO_TEST_SOURCE_DIR);
}

std::filesystem::path binaryDir() {
  const char* dir = std::getenv("ORBILO_BINARY_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::path(ORBILO_TEST_BINARY_DIR);
}

// Needs the arguments before InitGoogleTest removes the flags it knows; matches the bare flag
// only.
bool isListingTests(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--gtest_list_tests") return true;
  }
  return false;
}

}  // namespace orbilo::testing
