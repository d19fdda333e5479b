// POSIX implementation of the file seam. Transfers loop over short counts and
// EINTR so that a caller only ever sees "all bytes" or a failure.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "store/engine/file_system.h"
#include "store/engine/sync_pool.h"

namespace orbilo::store {

namespace {

// O_NONBLOCK: opening a FIFO or a device must not wait for a peer; on a
// regular file the flag changes nothing. O_NOFOLLOW: see file_system.h.
int openRegular(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0644);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

// The lock bytes lie far beyond any store file's end, so no lock ever
// covers bytes that are read or written (as SQLite keeps its lock bytes
// apart). kOwnerByte carries a classic process-owned lock beside the
// writer's lock, only so that others can learn the writer's process id:
// the locks owned by the open file do not tell it.
constexpr off_t kLockBase = off_t{1} << 62;
constexpr off_t kOwnerByte = kLockBase + 2;

off_t lockOffset(LockRange range) {
  switch (range) {
    case LockRange::Writer: return kLockBase;
    case LockRange::Change: return kLockBase + 1;
    case LockRange::Marks: return kLockBase + 3;
  }
  return kLockBase;
}

short lockType(LockMode mode) {
  switch (mode) {
    case LockMode::Unlock: return F_UNLCK;
    case LockMode::Shared: return F_RDLCK;
    case LockMode::Exclusive: return F_WRLCK;
  }
  return F_UNLCK;
}

struct flock lockRequest(off_t offset, short type) {
  struct flock request {};
  request.l_type = type;
  request.l_whence = SEEK_SET;
  request.l_start = offset;
  request.l_len = 1;
  return request;
}

bool setOfdLock(int handle, off_t offset, short type) {
  struct flock request = lockRequest(offset, type);
  int rc = 0;
  do rc = ::fcntl(handle, F_OFD_SETLK, &request);
  while (rc != 0 && errno == EINTR);
  return rc == 0;
}

}  // namespace

int PosixFileSystem::opened(int fd) {
  // A descriptor number is reused after a close: whatever was mapped under
  // it belonged to another file.
  if (fd >= 0) mappings_.closing(fd);
  return fd;
}

int PosixFileSystem::create(const std::string& path) {
  return opened(openRegular(path, O_RDWR | O_CREAT | O_EXCL));
}

int PosixFileSystem::open(const std::string& path) {
  // Reads need not update the access time; only the owner may ask for that.
  const int fd = openRegular(path, O_RDWR | O_NOATIME);
  return opened(fd >= 0 || errno != EPERM ? fd : openRegular(path, O_RDWR));
}

int PosixFileSystem::openReadOnly(const std::string& path) {
  const int fd = openRegular(path, O_RDONLY | O_NOATIME);
  return opened(fd >= 0 || errno != EPERM ? fd : openRegular(path, O_RDONLY));
}

PathType PosixFileSystem::typeOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? PathType::Missing : PathType::Unknown;
  if (S_ISREG(st.st_mode)) return PathType::Regular;
  if (S_ISDIR(st.st_mode)) return PathType::Directory;
  if (S_ISFIFO(st.st_mode)) return PathType::Fifo;
  if (S_ISSOCK(st.st_mode)) return PathType::Socket;
  if (S_ISCHR(st.st_mode)) return PathType::CharDevice;
  if (S_ISBLK(st.st_mode)) return PathType::BlockDevice;
  if (S_ISLNK(st.st_mode)) return PathType::Symlink;
  return PathType::Other;
}

bool PosixFileSystem::lock(int handle, LockRange range, LockMode mode, int waitMilliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
  const short type = lockType(mode);
  while (!setOfdLock(handle, lockOffset(range), type)) {
    // A file system without such locks (some network and FUSE mounts)
    // cannot exclude anybody: the store then works as it did before locks
    // existed rather than refusing the user's file.
    if (errno == EINVAL || errno == ENOLCK || errno == ENOSYS || errno == EOPNOTSUPP) return true;
    if ((errno != EAGAIN && errno != EACCES) || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (range == LockRange::Writer && mode != LockMode::Shared) {
    // The name tag only tells others who writes: when it cannot be set the
    // writer lock, which is what excludes, is held all the same.
    struct flock owner = lockRequest(kOwnerByte, type);
    if (::fcntl(handle, F_SETLK, &owner) != 0) return true;
  }
  return true;
}

long PosixFileSystem::lockHolder(int handle, LockRange range, LockMode mode) {
  struct flock probe = lockRequest(lockOffset(range), lockType(mode));
  if (::fcntl(handle, F_OFD_GETLK, &probe) != 0 || probe.l_type == F_UNLCK) return -1;
  if (range != LockRange::Writer) return 0;
  struct flock owner = lockRequest(kOwnerByte, F_WRLCK);
  if (::fcntl(handle, F_GETLK, &owner) != 0 || owner.l_type == F_UNLCK) return 0;
  return static_cast<long>(owner.l_pid);
}

long PosixFileSystem::readAt(int handle, void* buffer, std::size_t length, std::uint64_t offset) {
  switch (mappings_.read(handle, buffer, length, offset)) {
    case FileMappings::Read::Copied: return static_cast<long>(length);
    case FileMappings::Read::Vanished: return -1;
    case FileMappings::Read::Unmapped: break;
  }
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
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (done > 0) mappings_.wrote(handle, offset + done);
  return done > 0 || length == 0 ? static_cast<long>(done) : -1;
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
  if (::ftruncate(handle, static_cast<off_t>(length)) != 0) return false;
  mappings_.resized(handle, length);
  return true;
}

bool PosixFileSystem::close(int handle) {
  mappings_.closing(handle);
  return ::close(handle) == 0;
}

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
