#pragma once
// The installer's host on this machine: drive letters from the drive map,
// free space from statvfs, directories made one level at a time, and the
// three commands run without a shell (the pager with an argument vector,
// the archives with libarchive into the target directory only, the set-up
// program directly from the installation directory).

#include "installer/flow/installer_host.h"
#include "platform/console/critical_error.h"
#include "platform/console/drive_map.h"
#include "platform/console/terminal.h"

namespace orbilo::installer {

class SystemHost final : public InstallerHost {
 public:
  SystemHost(const console::DriveMap& drives, const console::CriticalErrorHook& hook,
             console::Terminal& terminal)
      : drives_(drives), hook_(hook), terminal_(terminal) {}

  std::optional<std::filesystem::path> driveRoot(char letter) override;
  console::FreeSpace freeSpace(const std::filesystem::path& directory) override;
  int makeDirectory(const std::filesystem::path& directory) override;
  int changeDirectory(const std::filesystem::path& directory) override;
  CommandResult run(const Command& command) override;

 private:
  CommandResult view(const Command& command);
  CommandResult unpack(const Command& command);
  CommandResult startSetup(const Command& command);

  const console::DriveMap& drives_;
  const console::CriticalErrorHook& hook_;
  console::Terminal& terminal_;
};

}  // namespace orbilo::installer
