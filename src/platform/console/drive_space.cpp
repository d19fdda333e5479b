/*
 * Wraps the POSIX calls for free space and directories, returning errno values instead of
 * throwing.
 */
#include "platform/console/drive_space.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>

namespace orbilo::console {

FreeSpace freeSpaceOf(const std::filesystem::path& directory) {
  struct statvfs info {};
  if (::statvfs(directory.c_str(), &info) != 0) return FreeSpace{errno, 0};
  // statvfs() also succeeds on a plain file, so the type needs its own check.
  if (!isDirectory(directory)) return FreeSpace{ENOTDIR, 0};
  return FreeSpace{0, static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize)};
}

int makeDirectory(const std::filesystem::path& directory) {
  if (::mkdir(directory.c_str(), 0755) == 0) return 0;
  const int error = errno;
  // stat() follows symbolic links, so an existing link to a directory counts as success.
  if (error == EEXIST) return isDirectory(directory) ? 0 : ENOTDIR;
  return error;
}

bool isDirectory(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace orbilo::console
