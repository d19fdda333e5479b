// POSIX implementation of the file seam. Transfers loop over short counts and
// EINTR so that a caller only ever sees "all bytes" or a failure.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "store/engine/file_system.h"
#include "store/engine/sync_pool.h"

namespace orbilo::store {

namespace {

int openRegular(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

int PosixFileSystem::create(const std::string& path) { return openRegular(path, O_RDWR | O_CREAT | O_EXCL); }

int PosixFileSystem::open(const std::string& path) {
  // Reads need not update the access time; only the owner may ask for that.
  const int fd = openRegular(path, O_RDWR | O_NOATIME);
  return fd >= 0 || errno != EPERM ? fd : openRegular(path, O_RDWR);
}

long PosixFileSystem::readAt(int handle, void* buffer, std::size_t length, std::uint64_t offset) {
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < length) {
    ssize_t n = ::pread(handle, out + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long>(done);
}

long PosixFileSystem::writeAt(int handle, const void* buffer, std::size_t length, std::uint64_t offset) {
  const auto* in = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < length) {
    ssize_t n = ::pwrite(handle, in + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return done > 0 ? static_cast<long>(done) : -1;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long>(done);
}

bool PosixFileSystem::sync(int handle) {
  int rc = 0;
  do rc = ::fdatasync(handle);
  while (rc != 0 && errno == EINTR);
  return rc == 0;
}

PosixFileSystem::PosixFileSystem() = default;
PosixFileSystem::~PosixFileSystem() = default;

void PosixFileSystem::syncAll(const std::vector<int>& handles, std::vector<bool>& ok) {
  ok.assign(handles.size(), false);
  if (handles.size() < 2) {
    if (!handles.empty()) ok[0] = sync(handles[0]);
    return;
  }
  if (!pool_) pool_ = std::make_unique<SyncPool>([this](int handle) { return sync(handle); });
  std::vector<char> done;
  pool_->run(handles, done);
  for (std::size_t i = 0; i < handles.size(); ++i) ok[i] = done[i] != 0;
}

std::int64_t PosixFileSystem::size(int handle) {
  struct stat st {};
  if (::fstat(handle, &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool PosixFileSystem::truncate(int handle, std::uint64_t length) {
  return ::ftruncate(handle, static_cast<off_t>(length)) == 0;
}

bool PosixFileSystem::close(int handle) { return ::close(handle) == 0; }

bool PosixFileSystem::exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool PosixFileSystem::rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool PosixFileSystem::remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::vector<std::string> PosixFileSystem::listDirectory(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return names;
  while (const dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  ::closedir(d);
  return names;
}

bool PosixFileSystem::syncDirectory(const std::string& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace orbilo::store
