#pragma once
// Free space and directory creation on a mapped drive.

#include <cstdint>
#include <filesystem>

namespace orbilo::console {

struct FreeSpace {
  int error = 0;            // errno of statvfs, 0 on success
  std::uint64_t bytes = 0;  // available to an unprivileged user
};

// Free space of the file system that holds the directory (statvfs: available
// blocks x fragment size). A missing directory is an error, like a drive
// that does not answer.
[[nodiscard]] FreeSpace freeSpaceOf(const std::filesystem::path& directory);

// Creates one directory level. Returns 0 when the directory exists afterwards
// (made now or already there), else the errno (a file of that name gives
// ENOTDIR, a missing parent ENOENT).
[[nodiscard]] int makeDirectory(const std::filesystem::path& directory);

// True when the path is a directory; the drive roots must be.
[[nodiscard]] bool isDirectory(const std::filesystem::path& path);

}  // namespace orbilo::console
