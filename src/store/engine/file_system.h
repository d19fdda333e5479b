#pragma once
// The seam between the store and the operating system. The engine reaches
// files only through this interface, so tests can put a double in between
// that fails the Nth write or sync and see what the store leaves behind.
//
// Handles are small non-negative integers chosen by the implementation;
// -1 means failure everywhere.
//
// Every open refuses anything but a regular file without blocking (a FIFO
// or a device is never opened for a wait), and never follows a link in the
// last component of the path: a store file reached through a link could be
// another store's file, or a file that is no store at all. Links in the
// directory part are followed as usual.
//
// Locks are advisory byte-range locks owned by the open file (not by the
// process), so two engines in one process exclude each other just as two
// programs do; closing the handle releases them. The lock ranges and what
// each lock state means are described in store_engine.h.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "store/engine/file_mappings.h"
#include "store/engine/store_engine.h"

namespace orbilo::store {

// Writer and Change: store_engine.h. Marks: held by a writer while index
// files of its store carry a mark held across saves (file_flush.cpp), so
// that a reader can tell such a mark from one a dead program left.
enum class LockRange { Writer, Change, Marks };
enum class LockMode { Unlock, Shared, Exclusive };

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Creates a new regular file for reading and writing; fails (-1) when any
  // file of that name exists already, so nothing existing is ever truncated.
  [[nodiscard]] virtual int create(const std::string& path) = 0;
  // Opens an existing regular file for reading and writing; -1 on failure,
  // also when the path names something other than a regular file.
  [[nodiscard]] virtual int open(const std::string& path) = 0;
  // The same for reading only (what a reader of another writer's store uses).
  [[nodiscard]] virtual int openReadOnly(const std::string& path) = 0;
  // What the path names, a final link not followed; never blocks.
  [[nodiscard]] virtual PathType typeOf(const std::string& path) = 0;
  // Takes, changes or drops a lock on the range of an open file. Without a
  // wait a conflicting lock refuses at once; with one the request is tried
  // again until the wait has passed. True when granted (Unlock: always),
  // and where the file system has no such locks at all.
  [[nodiscard]] virtual bool lock(int handle, LockRange range, LockMode mode, int waitMilliseconds) = 0;
  // Who holds a lock on the range that conflicts with `mode`, without taking
  // anything: -1 nobody, 0 somebody whose process id is not known, else the
  // process id.
  [[nodiscard]] virtual long lockHolder(int handle, LockRange range, LockMode mode) = 0;
  // Whole-buffer positional transfers: the number of bytes moved, -1 on error.
  [[nodiscard]] virtual long readAt(int handle, void* buffer, std::size_t length, std::uint64_t offset) = 0;
  [[nodiscard]] virtual long writeAt(int handle, const void* buffer, std::size_t length,
                                     std::uint64_t offset) = 0;
  // Commits contents and length of the file to stable storage.
  [[nodiscard]] virtual bool sync(int handle) = 0;
  // Commits several files that do not depend on each other; ok[i] is set to
  // how handles[i] fared. An implementation may run the syncs at the same
  // time, so that the file system can commit them together; this one runs
  // them one after the other.
  virtual void syncAll(const std::vector<int>& handles, std::vector<bool>& ok) {
    ok.assign(handles.size(), false);
    for (std::size_t i = 0; i < handles.size(); ++i) ok[i] = sync(handles[i]);
  }
  [[nodiscard]] virtual std::int64_t size(int handle) = 0;
  [[nodiscard]] virtual bool truncate(int handle, std::uint64_t length) = 0;
  virtual bool close(int handle) = 0;

  [[nodiscard]] virtual bool exists(const std::string& path) = 0;
  [[nodiscard]] virtual bool rename(const std::string& from, const std::string& to) = 0;
  [[nodiscard]] virtual bool remove(const std::string& path) = 0;
  // Names (not paths) of the entries of a directory; "" means the current one.
  [[nodiscard]] virtual std::vector<std::string> listDirectory(const std::string& dir) = 0;
  // Makes created, renamed and removed names of a directory durable.
  virtual bool syncDirectory(const std::string& dir) = 0;
};

// The real thing: POSIX calls (pwrite/fdatasync); reads copy from a
// read-only mapping of the file where it can be mapped, else pread
// (file_mappings.h); fdatasync on several files at once from as many threads.
class SyncPool;

class PosixFileSystem final : public FileSystem {
 public:
  PosixFileSystem();
  ~PosixFileSystem() override;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

  int create(const std::string& path) override;
  int open(const std::string& path) override;
  int openReadOnly(const std::string& path) override;
  PathType typeOf(const std::string& path) override;
  bool lock(int handle, LockRange range, LockMode mode, int waitMilliseconds) override;
  long lockHolder(int handle, LockRange range, LockMode mode) override;
  long readAt(int handle, void* buffer, std::size_t length, std::uint64_t offset) override;
  long writeAt(int handle, const void* buffer, std::size_t length, std::uint64_t offset) override;
  bool sync(int handle) override;
  // The caller and up to ten sleeping worker threads, one file each.
  void syncAll(const std::vector<int>& handles, std::vector<bool>& ok) override;
  std::int64_t size(int handle) override;
  bool truncate(int handle, std::uint64_t length) override;
  bool close(int handle) override;
  bool exists(const std::string& path) override;
  bool rename(const std::string& from, const std::string& to) override;
  bool remove(const std::string& path) override;
  std::vector<std::string> listDirectory(const std::string& dir) override;
  bool syncDirectory(const std::string& dir) override;

 private:
  int opened(int fd);

  std::unique_ptr<SyncPool> pool_;  // made on the first syncAll of more than one file
  FileMappings mappings_;
};

}  // namespace orbilo::store
