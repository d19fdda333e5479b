/*
 * Defines the open, write, close and sync functions that the process and its libraries call, looks
 * up the next definition of the same name and hands the call on. The open functions note in a
 * table, indexed by descriptor number, whether writes through it are durable; the write functions
 * consult that table after the real call, and close clears the entry. The table and the tally are
 * atomics because threads may call in at the same time. Nothing resets the tally, so the cost of
 * one phase is the difference of two syncCalls() readings.
 */
#include "sync_counter.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>

namespace {

std::atomic<std::uint64_t> calls{0};

// Descriptors opened with O_SYNC or O_DSYNC: every write through one is a
// durable write of its own (LMDB writes its meta page so).
constexpr int kMaxTracked = 4096;
std::atomic<bool> durableDescriptor[kMaxTracked];

template <typename Fn>
Fn next(const char* name) {
  // RTLD_NEXT starts the search after this object. A plain lookup would find the definition below,
  // which would then call itself without end.
  return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

void note(int fd, int flags) {
  // Writes false as well as true, so a reused descriptor number never keeps the flag of an earlier
  // file. A failed open (-1) and numbers from 4096 up are left out.
  if (fd >= 0 && fd < kMaxTracked) durableDescriptor[fd] = (flags & (O_SYNC | O_DSYNC)) != 0;
}

void countWrite(int fd, long written) {
  // A failed or empty write counts nothing; a short write counts once, like a full one.
  if (written > 0 && fd >= 0 && fd < kMaxTracked && durableDescriptor[fd]) ++calls;
}

// The C library's open with the leading arguments and the mode, if the
// flags say one follows; ends the argument list the caller started.
template <typename Real, typename... Lead>
int opened(Real real, int flags, va_list& args, Lead... lead) {
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
  va_end(args);
  if (!real) return errno = ENOSYS, -1;
  const int fd = real(lead..., flags, mode);
  note(fd, flags);
  return fd;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  static const auto real = next<int (*)(const char*, int, ...)>("open");
  va_list args;
  va_start(args, flags);
  return opened(real, flags, args, path);
}

int open64(const char* path, int flags, ...) {
  static const auto real = next<int (*)(const char*, int, ...)>("open64");
  va_list args;
  va_start(args, flags);
  return opened(real, flags, args, path);
}

int openat(int dir, const char* path, int flags, ...) {
  static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
  va_list args;
  va_start(args, flags);
  return opened(real, flags, args, dir, path);
}

ssize_t write(int fd, const void* buffer, size_t n) {
  static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
  if (!real) return errno = ENOSYS, -1;
  const ssize_t done = real(fd, buffer, n);
  countWrite(fd, done);
  return done;
}

ssize_t pwrite(int fd, const void* buffer, size_t n, off_t offset) {
  static const auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  if (!real) return errno = ENOSYS, -1;
  const ssize_t done = real(fd, buffer, n, offset);
  countWrite(fd, done);
  return done;
}

ssize_t pwrite64(int fd, const void* buffer, size_t n, off64_t offset) {
  static const auto real = next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
  if (!real) return errno = ENOSYS, -1;
  const ssize_t done = real(fd, buffer, n, offset);
  countWrite(fd, done);
  return done;
}

int close(int fd) {
  static const auto real = next<int (*)(int)>("close");
  // Cleared before the real close: once the number is free, another thread's open may receive it,
  // and a later clear would wipe that file's flag.
  if (fd >= 0 && fd < kMaxTracked) durableDescriptor[fd] = false;
  if (!real) return errno = ENOSYS, -1;
  return real(fd);
}

int fsync(int fd) {
  static const auto real = next<int (*)(int)>("fsync");
  // Counted before the call, so a sync that fails is in the tally too.
  ++calls;
  if (!real) return errno = ENOSYS, -1;
  return real(fd);
}

int fdatasync(int fd) {
  static const auto real = next<int (*)(int)>("fdatasync");
  ++calls;
  if (!real) return errno = ENOSYS, -1;
  return real(fd);
}

int msync(void* addr, size_t length, int flags) {
  static const auto real = next<int (*)(void*, size_t, int)>("msync");
  // MS_ASYNC does not wait for the disk, so only MS_SYNC counts.
  if (flags & MS_SYNC) ++calls;
  if (!real) return errno = ENOSYS, -1;
  return real(addr, length, flags);
}

}  // extern "C"

namespace orbilo::storebench {

std::uint64_t syncCalls() { return calls.load(); }

}  // namespace orbilo::storebench
