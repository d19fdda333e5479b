#pragma once
// A file seam that records what the engine does and fails a chosen call:
// the Nth slot-or-header write, or the Nth sync, counted from arm(); or
// every rename.

#include <string>
#include <vector>

#include "store/engine/file_system.h"

namespace orbilo::store::testing {

class FaultyFileSystem final : public FileSystem {
 public:
  struct Event {
    char kind;  // 'w' write, 's' sync, 'r' the start of a syncAll round
    int handle;
    std::uint64_t offset;
    std::size_t length;
  };

  // Fails the nth write (or sync) from now on, counting from 1; 0 = never.
  void arm(int failWrite, int failSync = 0) {
    writes_ = syncs_ = 0;
    failWrite_ = failWrite;
    failSync_ = failSync;
  }
  // Every write and sync from now on fails (a disk gone away).
  void failEverything(bool on) { dead_ = on; }
  // Every rename from now on fails (a directory that turned read-only).
  void failRenames(bool on) { renamesFail_ = on; }
  int writesSeen() const { return writes_; }
  std::vector<Event> log;
  std::string pathOf(int handle) const {
    return handle >= 0 && handle < static_cast<int>(paths_.size()) ? paths_[static_cast<std::size_t>(handle)]
                                                                   : "";
  }

  int create(const std::string& path) override { return remember(real_.create(path), path); }
  int open(const std::string& path) override { return remember(real_.open(path), path); }
  int openReadOnly(const std::string& path) override { return remember(real_.openReadOnly(path), path); }
  PathType typeOf(const std::string& path) override { return real_.typeOf(path); }
  bool lock(int handle, LockRange range, LockMode mode, int waitMilliseconds) override {
    return real_.lock(handle, range, mode, waitMilliseconds);
  }
  long lockHolder(int handle, LockRange range, LockMode mode) override {
    return real_.lockHolder(handle, range, mode);
  }
  long readAt(int h, void* b, std::size_t n, std::uint64_t off) override {
    return real_.readAt(h, b, n, off);
  }
  long writeAt(int h, const void* b, std::size_t n, std::uint64_t off) override {
    ++writes_;
    if (dead_ || writes_ == failWrite_) return -1;
    log.push_back({'w', h, off, n});
    return real_.writeAt(h, b, n, off);
  }
  bool sync(int h) override {
    ++syncs_;
    if (dead_ || syncs_ == failSync_) return false;
    log.push_back({'s', h, 0, 0});
    return real_.sync(h);
  }
  // The syncs of a round one after the other, as counted and failed above.
  void syncAll(const std::vector<int>& handles, std::vector<bool>& ok) override {
    log.push_back({'r', -1, handles.size(), 0});
    FileSystem::syncAll(handles, ok);
  }
  std::int64_t size(int h) override { return real_.size(h); }
  bool truncate(int h, std::uint64_t n) override { return real_.truncate(h, n); }
  bool close(int h) override { return real_.close(h); }
  bool exists(const std::string& p) override { return real_.exists(p); }
  bool rename(const std::string& a, const std::string& b) override {
    return !renamesFail_ && real_.rename(a, b);
  }
  bool remove(const std::string& p) override { return real_.remove(p); }
  std::vector<std::string> listDirectory(const std::string& d) override { return real_.listDirectory(d); }
  bool syncDirectory(const std::string& d) override { return real_.syncDirectory(d); }

 private:
  int remember(int h, const std::string& path) {
    if (h >= 0) {
      if (static_cast<int>(paths_.size()) <= h) paths_.resize(static_cast<std::size_t>(h) + 1);
      paths_[static_cast<std::size_t>(h)] = path;
    }
    return h;
  }
  PosixFileSystem real_;
  int writes_ = 0, syncs_ = 0, failWrite_ = 0, failSync_ = 0;
  bool dead_ = false;
  bool renamesFail_ = false;
  std::vector<std::string> paths_;
};

}  // namespace orbilo::store::testing
