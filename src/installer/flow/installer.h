#pragma once
// The installer flow: viewer, banner, the form with its three fields, the
// drive checks, the installation with its progress window, the errors and
// the critical-error question.
//
// Sequence: start -> "list install.txt" -> form (drive, directory, group in
// a cycle) -> Esc (end) or F2 -> installation -> end. The exit code is 1 in
// every case. After a completed installation with a group name the outcome
// carries the "win start" command, which the program runs once the terminal
// is left. Nothing is stored between runs.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "installer/flow/commands.h"
#include "installer/flow/form_fields.h"
#include "installer/flow/installer_host.h"
#include "installer/flow/installer_windows.h"
#include "installer/textwindows/text_screen.h"
#include "platform/console/critical_error.h"

namespace orbilo::installer {

struct InstallerSettings {
  std::filesystem::path distribution;          // where install.txt and daten1..4 are
  std::uint64_t minimumFreeBytes = 1'000'000;  // error 2 below this
  std::chrono::milliseconds finalWait{1000};   // after the last archive
};

struct InstallerOutcome {
  int exitCode = 1;
  std::optional<Command> atExit;  // the set-up program to start after the terminal is left
  bool installed = false;         // every archive was unpacked
};

// The installer's own error numbers. 1 to 3 as the old installer had them;
// 4 is ours: an archive that could not be unpacked is no longer passed over.
enum class InstallError : int {
  driveUnavailable = 1,
  notEnoughSpace = 2,
  directoryFailed = 3,
  unpackFailed = 4
};

class Installer {
 public:
  Installer(TextScreen& screen, InstallerHost& host, console::CriticalErrorHook& hook,
            InstallerSettings settings);
  // Takes its question out of the hook again: the hook may outlive it.
  ~Installer();
  Installer(const Installer&) = delete;
  Installer& operator=(const Installer&) = delete;

  [[nodiscard]] InstallerOutcome run();

  // The field texts (code page 437) as the form holds them.
  [[nodiscard]] const std::string& fieldText(int index) const {
    return fields_[static_cast<std::size_t>(index)];
  }

 private:
  enum class Step { proceed, again, end };

  bool showStart();
  void writeForm();
  void redrawField(int index);
  [[nodiscard]] Step checkDrive();
  [[nodiscard]] Step install();
  [[nodiscard]] Step unpackAll(const std::string& dosTarget, const std::filesystem::path& target);
  [[nodiscard]] bool showError(InstallError error, const std::string& detail = {});
  [[nodiscard]] console::CriticalAnswer askCritical(const console::CriticalError& error);
  [[nodiscard]] InstallerOutcome finishAfterInstall();
  [[nodiscard]] InstallerOutcome finishEscape();

  TextScreen& screen_;
  InstallerHost& host_;
  console::CriticalErrorHook& hook_;
  InstallerSettings settings_;
  InstallerWindows windows_;
  std::array<std::string, kFormFieldCount> fields_;
  std::filesystem::path installedTo_;
};

}  // namespace orbilo::installer
