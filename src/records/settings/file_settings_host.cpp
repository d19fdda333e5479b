/*
 * Keeps the settings host in a POSIX file whose descriptor is -1 while closed. Opening comes
 * first: until it succeeds, size gives nullopt, transfers move 0 bytes, and truncate and sync
 * return false. Reads and writes carry their own offset, so no file position is shared between
 * calls.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "records/settings/settings_host.h"

namespace orbilo::shell {

bool FileSettingsHost::open() {
  // A second open would otherwise overwrite, and so leak, the descriptor still held.
  close();
  if (create_) {
    // The configuration directory may not exist before the first run.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ignored);
  }
  // O_NONBLOCK: a pipe or a device in its place must not make the open
  // wait; only a regular file holds the block.
  const int flags = O_RDWR | O_CLOEXEC | O_NONBLOCK | (create_ ? O_CREAT : 0);
  fd_ = ::open(path_.c_str(), flags, 0600);
  struct stat st {};
  // Checked on the descriptor, so the verdict is about the file actually held, not what the path
  // names later.
  if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) close();
  return fd_ >= 0;
}

void FileSettingsHost::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::optional<std::uint64_t> FileSettingsHost::size() {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

std::size_t FileSettingsHost::readAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  std::size_t done = 0;
  // Resumes short reads: after 200 of 282 bytes, the next call asks for 82 at offset + 200. End of
  // file gives 0 and ends the loop with a short count.
  while (fd_ >= 0 && done < out.size()) {
    const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::size_t FileSettingsHost::writeAt(std::uint64_t offset, std::span<const std::uint8_t> data) {
  std::size_t done = 0;
  while (fd_ >= 0 && done < data.size()) {
    const ssize_t n =
        ::pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

bool FileSettingsHost::truncate(std::uint64_t size) {
  return fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(size)) == 0;
}

bool FileSettingsHost::sync() { return fd_ >= 0 && ::fsync(fd_) == 0; }

}  // namespace orbilo::shell
