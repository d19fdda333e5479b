#pragma once
// What the installer flow needs of the machine: drives, directories and the
// three external commands. SystemHost is the real one; tests give a host
// with a drive map into a temporary directory and a recording command list.

#include <filesystem>
#include <optional>

#include "installer/flow/commands.h"
#include "platform/console/drive_space.h"

namespace orbilo::installer {

class InstallerHost {
 public:
  virtual ~InstallerHost() = default;

  // The directory a drive letter (lower case) stands for, or nothing.
  [[nodiscard]] virtual std::optional<std::filesystem::path> driveRoot(char letter) = 0;
  [[nodiscard]] virtual console::FreeSpace freeSpace(const std::filesystem::path& directory) = 0;
  // One level; 0 when the directory exists afterwards, else errno.
  [[nodiscard]] virtual int makeDirectory(const std::filesystem::path& directory) = 0;
  [[nodiscard]] virtual int changeDirectory(const std::filesystem::path& directory) = 0;
  [[nodiscard]] virtual CommandResult run(const Command& command) = 0;
};

}  // namespace orbilo::installer
