// Flushing store files: every changed page on stable storage, then the
// header with its open mark cleared, then that header on stable storage.
// Per file the order is always: the mark durable before the first page
// written in place, the pages synced, the clean header written, synced.
// Across files: no index header is declared clean before the data file's
// records are on disk.

#include <algorithm>

#include "store/engine/file_layer.h"

namespace orbilo::store {

FileHeader FileLayer::cleanHeader(const FileEntry& e) const {
  FileHeader next = e.header;
  next.setName(e.filePath);
  next.setFreeHead(e.freeHead);
  next.setUsedCount(e.usedCount);
  next.setKeyCount(e.keyCount);
  next.setRoot(e.root);
  next.setDupCounter(e.dupCounter);
  next.setOpenMark(0);
  return next;
}

bool FileLayer::needsFlush(const FileEntry& e) const {
  const FileHeader next = cleanHeader(e);
  return e.changed || !std::equal(next.bytes(), next.bytes() + FileHeader::kSize, e.header.bytes());
}

bool FileLayer::writeCleanHeader(FileEntry& e) {
  if (!holdChange(e)) return false;
  const FileHeader next = cleanHeader(e);
  return fs_.writeAt(e.handle, next.bytes(), FileHeader::kSize, 0) == static_cast<long>(FileHeader::kSize);
}

void FileLayer::declareClean(FileEntry& e) {
  e.header = cleanHeader(e);
  e.changed = false;
  e.markDurable = false;
  e.flushedSlots = e.highestSlot;
}

int FileLayer::lioFlush(int file) {
  FileEntry& e = entry(file);
  // Index pages go out first, for a data file too: writing them sets the
  // indexes' open marks, so a crash after the data file is declared clean
  // still leaves every index with unflushed changes marked.
  if (cache_.flushCache() != 0) return -1;
  if (e.broken) return -1;
  if (!needsFlush(e)) return 0;  // the disk image is current already
  if (e.readOnly) return -1;     // nothing can have changed it
  // Pages first, then the header that declares them clean: a crash in between
  // leaves the open mark set, never a clean header over lost pages.
  if (!sync(e)) return -1;
  if (!writeCleanHeader(e)) return -1;
  // The clean header may reach the disk all the same; sync() makes the next
  // change write the mark again.
  if (!sync(e)) return -1;
  declareClean(e);
  return 0;
}

std::vector<bool> FileLayer::syncTogether(const std::vector<int>& files) {
  std::vector<int> handles;
  handles.reserve(files.size());
  for (int f : files) handles.push_back(entry(f).handle);
  std::vector<bool> ok;
  fs_.syncAll(handles, ok);
  for (std::size_t i = 0; i < files.size(); ++i)
    if (!ok[i]) syncFailed(entry(files[i]));
  return ok;
}

namespace {

bool all(const std::vector<bool>& ok) {
  return std::all_of(ok.begin(), ok.end(), [](bool b) { return b; });
}

}  // namespace

// The steps of lioFlush for a data file and its indexes, each step's syncs
// issued together:
//   1. the marks of the files whose cached pages go back in place, and the
//      data file's records;
//   2. the cached pages written back; the data file's clean header and the
//      indexes' pages;
//   3. the indexes' clean headers.
// A failure ends the flush after its step; what is not yet declared clean
// keeps its open mark. A header that was written is always synced in its
// step: one left unsynced might reach the disk later, clean, under changes
// made after it.
int FileLayer::lioFlushTogether(int dataFile, const std::vector<int>& indexFiles) {
  const auto isBroken = [this](int f) { return entry(f).broken; };
  if (isBroken(dataFile) || std::any_of(indexFiles.begin(), indexFiles.end(), isBroken)) {
    // The one-by-one order reports the same failure at the same place.
    if (lioFlush(dataFile) != 0) return -1;
    for (int f : indexFiles)
      if (lioFlush(f) != 0) return -1;
    return 0;
  }
  std::vector<int> round = cache_.filesToMark();
  for (int f : round)
    if (!beginChange(entry(f), false)) return -1;
  const bool dataChanged = needsFlush(entry(dataFile));
  if (dataChanged) round.push_back(dataFile);
  if (!all(syncTogether(round))) return -1;
  for (int f : round) entry(f).markDurable = true;

  if (cache_.flushCache() != 0) return -1;
  round.clear();
  if (dataChanged) {
    if (!writeCleanHeader(entry(dataFile))) return -1;
    round.push_back(dataFile);
  }
  std::vector<int> indexes;
  for (int f : indexFiles)
    if (needsFlush(entry(f))) indexes.push_back(f);
  round.insert(round.end(), indexes.begin(), indexes.end());
  const std::vector<bool> pagesSynced = syncTogether(round);
  // A clean header that reached the disk is declared at once, whatever
  // became of the others: else the next change would not mark it again.
  if (dataChanged && pagesSynced[0]) declareClean(entry(dataFile));
  if (!all(pagesSynced)) return -1;

  std::vector<int> written;
  bool ok = true;
  for (int f : indexes) {
    if (writeCleanHeader(entry(f)))
      written.push_back(f);
    else
      ok = false;
  }
  const std::vector<bool> synced = syncTogether(written);
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (synced[i])
      declareClean(entry(written[i]));
    else
      ok = false;
  }
  return ok ? 0 : -1;
}

}  // namespace orbilo::store
