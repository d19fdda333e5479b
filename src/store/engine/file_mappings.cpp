#include "store/engine/file_mappings.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>

namespace orbilo::store {

namespace {

// The guard of the copy this thread is in, if any (see file_mappings.h),
// and the bytes it copies from: a fault elsewhere is not the copy's.
thread_local sigjmp_buf* tCopyGuard = nullptr;
thread_local const std::uint8_t* tCopyFrom = nullptr;
thread_local std::size_t tCopyLength = 0;

bool inGuardedCopy(const siginfo_t* info) {
  if (tCopyGuard == nullptr || info == nullptr) return false;
  const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
  const auto from = reinterpret_cast<std::uintptr_t>(tCopyFrom);
  return at >= from && at - from < tCopyLength;
}

struct sigaction gPreviousAction {};

extern "C" void onBusError(int signal, siginfo_t* info, void* context) {
  if (inGuardedCopy(info)) {
    sigjmp_buf* guard = tCopyGuard;
    tCopyGuard = nullptr;
    // SA_NODEFER keeps SIGBUS unblocked, so no signal mask needs restoring.
    siglongjmp(*guard, 1);  // NOLINT(bugprone-signal-handler): the guarded copy holds no lock and no state
  }
  // Not a copy from a mapping: whatever would have happened without us.
  if ((gPreviousAction.sa_flags & SA_SIGINFO) != 0 && gPreviousAction.sa_sigaction != nullptr) {
    gPreviousAction.sa_sigaction(signal, info, context);
    return;
  }
  if (gPreviousAction.sa_handler != SIG_DFL && gPreviousAction.sa_handler != SIG_IGN) {
    gPreviousAction.sa_handler(signal);
    return;
  }
  // Back to the default action (a synchronous SIGBUS cannot be ignored);
  // returning re-runs the faulting access, which then ends the program.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  ::sigaction(SIGBUS, &fallback, nullptr);
}

void installBusHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &gPreviousAction);
  });
}

// memcpy that fails instead of faulting when the source page vanished.
bool guardedCopy(void* to, const void* from, std::size_t length) {
  sigjmp_buf guard;
  if (sigsetjmp(guard, 0) != 0) return false;
  tCopyFrom = static_cast<const std::uint8_t*>(from);
  tCopyLength = length;
  tCopyGuard = &guard;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(to, from, length);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  tCopyGuard = nullptr;
  return true;
}

std::uint64_t fileLength(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

// Address space is reserved in steps of at least this, and at least doubled.
constexpr std::uint64_t kMinimumReserve = std::uint64_t{1} << 20;

}  // namespace

FileMappings::~FileMappings() {
  for (Mapping& m : table_) release(m);
}

void FileMappings::release(Mapping& m) {
  if (m.base != nullptr)
    // munmap of a mapping made here fails only for a bad range: nothing to do then.
    (void)::munmap(const_cast<std::uint8_t*>(m.base), m.mapped);
  m = Mapping{};
}

FileMappings::Mapping* FileMappings::find(int fd) {
  return fd >= 0 && static_cast<std::size_t>(fd) < table_.size() ? &table_[static_cast<std::size_t>(fd)]
                                                                 : nullptr;
}

FileMappings::Mapping& FileMappings::at(int fd) {
  if (static_cast<std::size_t>(fd) >= table_.size()) table_.resize(static_cast<std::size_t>(fd) + 1);
  return table_[static_cast<std::size_t>(fd)];
}

bool FileMappings::cover(int fd, Mapping& m, std::uint64_t end) {
  if (end <= m.mapped) return true;
  if (m.unmappable) return false;
  const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  std::uint64_t length = std::max({end, 2 * m.mapped, kMinimumReserve});
  length = (length + page - 1) / page * page;
  void* base = m.base == nullptr
                   ? ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0)
                   : ::mremap(const_cast<std::uint8_t*>(m.base), m.mapped, length, MREMAP_MAYMOVE);
  if (base == MAP_FAILED) {
    // This file system maps nothing (or the address space is short): pread it is.
    release(m);
    m.unmappable = true;
    return false;
  }
  installBusHandler();
  m.base = static_cast<const std::uint8_t*>(base);
  m.mapped = length;
  return true;
}

FileMappings::Read FileMappings::read(int fd, void* buffer, std::size_t length, std::uint64_t offset) {
  if (fd < 0 || length == 0) return Read::Unmapped;
  Mapping& m = at(fd);
  if (m.unmappable) return Read::Unmapped;
  const std::uint64_t end = offset + length;
  if (end > m.known) {
    // Beyond what this program knows of: another program may have written
    // there; a read past the real end is pread's to answer (short).
    m.known = fileLength(fd);
    if (end > m.known) return Read::Unmapped;
  }
  if (!cover(fd, m, end)) return Read::Unmapped;
  if (!guardedCopy(buffer, m.base + offset, length)) {
    m.known = fileLength(fd);
    return Read::Vanished;
  }
  if (stillWithinFile(fd, m, end)) return Read::Copied;
  // Cut short underneath, with the read's tail in the zeros of the new last
  // page: pread tells how much of it is really there.
  return Read::Unmapped;
}

bool FileMappings::stillWithinFile(int fd, Mapping& m, std::uint64_t end) {
  // A copy that ran past the real end without a fault took the zeros the
  // system fills the file's last page with, so the end lies in the page of
  // the copy's last byte. Any byte of the page after it is then beyond the
  // end too, and faults: touching one tells the copy sound at the cost of a
  // memory read. Without such a page in view (the last known page, the end
  // of the mapping) the length is asked for.
  static const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  const std::uint64_t next = (end - 1) / page * page + page;
  std::uint8_t byte = 0;
  if (next < m.known && next < m.mapped && guardedCopy(&byte, m.base + next, 1)) return true;
  m.known = fileLength(fd);
  return end <= m.known;
}

void FileMappings::wrote(int fd, std::uint64_t end) {
  if (Mapping* m = find(fd)) m->known = std::max(m->known, end);
}

void FileMappings::resized(int fd, std::uint64_t length) {
  if (Mapping* m = find(fd)) m->known = length;
}

void FileMappings::closing(int fd) {
  if (Mapping* m = find(fd)) release(*m);
}

}  // namespace orbilo::store
