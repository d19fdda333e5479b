// Flushing store files: every changed page on stable storage, then the
// header with its open mark cleared, then that header on stable storage.
// Per file the order is always: the mark durable before the first page
// written in place, the pages synced, the clean header written, synced.
// Across files: no index header is declared clean before the data file's
// records are on disk. lioFlushTogether leaves the indexes' clean headers
// unsynced (why: there).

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
  e.cleanUnsynced = false;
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
  if (!writeBatch(e) || e.broken) return -1;
  if (!needsFlush(e)) {
    // The disk image is current already, but for a clean header a flush of
    // several files left unsynced.
    if (e.cleanUnsynced && !sync(e)) return -1;
    e.cleanUnsynced = false;
    return 0;
  }
  if (e.readOnly) return -1;  // nothing can have changed it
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
//   3. the indexes' clean headers, written but not waited for.
// A failure ends the flush after its step; what is not yet declared clean
// keeps its open mark.
//
// What a durable save waits for, and why (two rounds of syncs):
//  - The data file's records before any header is declared clean (step 1
//    before 2): a clean index over records that never reached the disk
//    would name garbage, and repair, which trusts the data file, could not
//    tell.
//  - An index file's mark before its pages are written in place (step 1
//    before the write-back of 2): a power loss in between must find the
//    mark, so that the half-written tree is rebuilt rather than trusted.
//  - Each file's pages before its clean header (2 before 3, and the data
//    file's records before its header): a clean header over pages that did
//    not all land would pass the next open unrepaired.
// What it need not wait for: the indexes' clean headers reaching the disk.
// Until they do, the index files' marks from step 1 are what a power loss
// leaves, so the next open repairs the store from its data file, whose
// records and clean header are on disk: nothing saved is lost. A clean
// header left in memory can never turn up later over newer changes either:
// it shares its 4 KiB page with the open mark, which the next change writes
// into that same page and, before any write in place, syncs. The headers
// are synced when the file is closed (lioFlush), so a closed store is clean
// on disk.
int FileLayer::lioFlushTogether(int dataFile, const std::vector<int>& indexFiles) {
  // Batched records go out before anything is synced (a failure marks the
  // file broken, which the one-by-one order below reports).
  (void)writeBatch(entry(dataFile));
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

  bool ok = true;
  for (int f : indexes) {
    if (writeCleanHeader(entry(f))) {
      declareClean(entry(f));
      entry(f).cleanUnsynced = true;
    } else {
      ok = false;
    }
  }
  return ok ? 0 : -1;
}

}  // namespace orbilo::store
