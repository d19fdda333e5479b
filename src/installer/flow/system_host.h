#pragma once
// The installer's host on this machine: drive letters from the drive map,
// free space from statvfs, directories made one level at a time, and the
// three commands run without a shell (the pager with an argument vector,
// the archives with libarchive into the target directory only, the set-up
// program directly from the installation directory). The archives together
// may write no more than the free space the last drive check found.

#include <cstdint>
#include <optional>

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
  std::optional<std::uint64_t> checkedFreeBytes_;  // from the last freeSpace that answered
  std::uint64_t unpackedBytes_ = 0;                // written by the archives since
};

}  // namespace orbilo::installer
