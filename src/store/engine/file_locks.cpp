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

bool FileLayer::holdChange(FileEntry& e, int waitMilliseconds) {
  if (e.readOnly) return false;
  if (e.lockFile < 0) return true;
  FileEntry& data = entry(e.lockFile);
  if (data.changeLocked) return true;
  if (!fs_.lock(data.handle, LockRange::Change, LockMode::Exclusive, waitMilliseconds)) {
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
  // Marks held across saves stay: they cover pages and counts that are whole.
  const bool clean = std::none_of(entries_.begin(), entries_.end(), [&](const FileEntry& e) {
    return e.inUse && e.lockFile == dataFile && !writtenOut(e);
  });
  // Unlocking never fails on an open file; if it did, the lock would only
  // keep readers out until the store is closed.
  if (clean && fs_.lock(data.handle, LockRange::Change, LockMode::Unlock, 0)) data.changeLocked = false;
}

void FileLayer::lockMarks(const FileEntry& e) {
  if (e.lockFile < 0) return;
  FileEntry& data = entry(e.lockFile);
  // Only the writer takes it, so it is free; where it cannot be had, readers
  // refuse the held marks as left open until the store is closed.
  if (!data.marksLocked) data.marksLocked = fs_.lock(data.handle, LockRange::Marks, LockMode::Exclusive, 0);
}

void FileLayer::unlockMarks(int dataFile) {
  FileEntry& data = entry(dataFile);
  if (!data.marksLocked) return;
  const bool held = std::any_of(entries_.begin(), entries_.end(), [&](const FileEntry& e) {
    return e.inUse && e.lockFile == dataFile && e.markHeld;
  });
  if (!held && fs_.lock(data.handle, LockRange::Marks, LockMode::Unlock, 0)) data.marksLocked = false;
}

void FileLayer::coverBy(int file, int dataFile) { entry(file).lockFile = dataFile; }

void FileLayer::uncover(int dataFile) {
  for (FileEntry& e : entries_)
    if (e.lockFile == dataFile) e.lockFile = -1;
}

}  // namespace orbilo::store
