/*
 * Defines three C library calls again under their own names, each adding to one shared atomic
 * counter before handing its arguments on. The count is never reset, so a measurement is the
 * difference between two readings.
 */
#include "sync_counter.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

std::atomic<std::uint64_t> calls{0};

template <typename Fn>
Fn next(const char* name) {
  // RTLD_NEXT starts the search after this object; otherwise the lookup could find the wrapper
  // itself and recurse.
  return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int fsync(int fd) {
  static const auto real = next<int (*)(int)>("fsync");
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
  if (flags & MS_SYNC) ++calls;
  if (!real) return errno = ENOSYS, -1;
  return real(addr, length, flags);
}

}  // extern "C"

namespace orbilo::storebench {

std::uint64_t syncCalls() { return calls.load(); }

}  // namespace orbilo::storebench
