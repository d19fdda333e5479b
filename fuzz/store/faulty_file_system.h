#pragma once
// The real file system with one failure injected: the failAt-th call that
// would change a file (a write, a sync or a truncation) fails. A failing
// write with a partial flag set writes the first half of its bytes first, as
// a full disk does. failAt 0 injects nothing; then several files are synced
// at once by the real pool of threads (PosixFileSystem::syncAll), while with
// a fault armed they are synced one after the other, so that the count of
// changing calls stays the same from run to run.

#include <cstdint>

#include "store/engine/file_system.h"

namespace orbilo::storefuzz {

class FaultyFileSystem final : public store::FileSystem {
 public:
  FaultyFileSystem(std::uint32_t failAt, bool partial) : failAt_(failAt), partial_(partial) {}

  [[nodiscard]] bool injected() const { return failAt_ != 0 && calls_ >= failAt_; }

  int create(const std::string& path) override { return real_.create(path); }
  int open(const std::string& path) override { return real_.open(path); }
  int openReadOnly(const std::string& path) override { return real_.openReadOnly(path); }
  store::PathType typeOf(const std::string& path) override { return real_.typeOf(path); }
  bool lock(int handle, store::LockRange range, store::LockMode mode, int waitMilliseconds) override {
    return real_.lock(handle, range, mode, waitMilliseconds);
  }
  long lockHolder(int handle, store::LockRange range, store::LockMode mode) override {
    return real_.lockHolder(handle, range, mode);
  }
  long readAt(int handle, void* buffer, std::size_t length, std::uint64_t offset) override {
    return real_.readAt(handle, buffer, length, offset);
  }
  long writeAt(int handle, const void* buffer, std::size_t length, std::uint64_t offset) override {
    if (!failNow()) return real_.writeAt(handle, buffer, length, offset);
    // Half the bytes land (or not) before the failure that the engine hears.
    if (partial_ && length > 1) (void)real_.writeAt(handle, buffer, length / 2, offset);
    return -1;
  }
  bool sync(int handle) override { return !failNow() && real_.sync(handle); }
  void syncAll(const std::vector<int>& handles, std::vector<bool>& ok) override {
    if (failAt_ == 0)
      real_.syncAll(handles, ok);
    else
      FileSystem::syncAll(handles, ok);
  }
  std::int64_t size(int handle) override { return real_.size(handle); }
  bool truncate(int handle, std::uint64_t length) override {
    return !failNow() && real_.truncate(handle, length);
  }
  bool close(int handle) override { return real_.close(handle); }
  bool exists(const std::string& path) override { return real_.exists(path); }
  bool rename(const std::string& from, const std::string& to) override { return real_.rename(from, to); }
  bool remove(const std::string& path) override { return real_.remove(path); }
  std::vector<std::string> listDirectory(const std::string& dir) override { return real_.listDirectory(dir); }
  bool syncDirectory(const std::string& dir) override { return real_.syncDirectory(dir); }

 private:
  bool failNow() { return failAt_ != 0 && ++calls_ == failAt_; }

  store::PosixFileSystem real_;
  std::uint32_t failAt_;
  bool partial_;
  std::uint32_t calls_ = 0;
};

}  // namespace orbilo::storefuzz
