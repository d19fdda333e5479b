// The store's locks on its data file (the lock states are described in
// store_engine.h): WRITER or a shared CHANGE taken at open, the writer's
// exclusive CHANGE from its first change to the flush that leaves the store
// clean.

#include <algorithm>

#include "store/engine/file_layer.h"

namespace orbilo::store {

bool FileLayer::takeStoreLock(FileEntry& e, const OpenOptions& options) {
  const bool granted = options.readOnly
                           ? fs_.lock(e.handle, LockRange::Change, LockMode::Shared, kLockWaitMilliseconds)
                           : fs_.lock(e.handle, LockRange::Writer, LockMode::Exclusive, 0);
  if (!granted)
    lastLockHolder_ = std::max(0L, fs_.lockHolder(e.handle, LockRange::Writer, LockMode::Exclusive));
  return granted;
}

bool FileLayer::holdChange(FileEntry& e) {
  if (e.readOnly) return false;
  if (e.lockFile < 0) return true;
  FileEntry& data = entry(e.lockFile);
  if (data.changeLocked) return true;
  if (!fs_.lock(data.handle, LockRange::Change, LockMode::Exclusive, kLockWaitMilliseconds)) {
    lastChangeHolder_ = std::max(0L, fs_.lockHolder(data.handle, LockRange::Change, LockMode::Exclusive));
    return false;
  }
  lastChangeHolder_ = -1;
  data.changeLocked = true;
  return true;
}

void FileLayer::releaseChange(int dataFile) {
  FileEntry& data = entry(dataFile);
  if (!data.changeLocked) return;
  const bool clean = std::none_of(entries_.begin(), entries_.end(), [&](const FileEntry& e) {
    return e.inUse && e.lockFile == dataFile && (e.changed || e.broken || needsFlush(e));
  });
  // Unlocking never fails on an open file; if it did, the lock would only
  // keep readers out until the store is closed.
  if (clean && fs_.lock(data.handle, LockRange::Change, LockMode::Unlock, 0)) data.changeLocked = false;
}

void FileLayer::coverBy(int file, int dataFile) { entry(file).lockFile = dataFile; }

void FileLayer::uncover(int dataFile) {
  for (FileEntry& e : entries_)
    if (e.lockFile == dataFile) e.lockFile = -1;
}

}  // namespace orbilo::store
