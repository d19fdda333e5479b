// Flushing store files: every changed page on stable storage, then the
// header with its open mark cleared, then that header on stable storage.
// Per file the order is always: the mark durable before the first page
// written in place, the pages synced, the clean header written, synced.
// Across files: no index page that names a record that may tear is written
// before the data file's records are on disk. lioFlushTogether leaves the
// indexes' marks held from one save to the next (why: there).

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

bool FileLayer::needsSave(const FileEntry& e) const {
  if (!e.markHeld) return needsFlush(e);
  FileHeader held = cleanHeader(e);
  held.setOpenMark(1);
  return e.changed || !std::equal(held.bytes(), held.bytes() + FileHeader::kSize, e.header.bytes());
}

bool FileLayer::writtenOut(const FileEntry& e) const { return !e.broken && !needsSave(e); }

bool FileLayer::writeCleanHeader(FileEntry& e) {
  if (!holdChange(e)) return false;
  const FileHeader next = cleanHeader(e);
  return fs_.writeAt(e.handle, next.bytes(), FileHeader::kSize, 0) == static_cast<long>(FileHeader::kSize);
}

bool FileLayer::writeHeldHeader(FileEntry& e) {
  if (!holdChange(e)) return false;
  FileHeader next = cleanHeader(e);
  next.setOpenMark(1);
  return fs_.writeAt(e.handle, next.bytes(), FileHeader::kSize, 0) == static_cast<long>(FileHeader::kSize);
}

void FileLayer::declareClean(FileEntry& e) {
  e.header = cleanHeader(e);
  e.changed = false;
  e.markDurable = false;
  e.markHeld = false;
  e.mayTear = false;
  e.flushedSlots = e.highestSlot;
}

void FileLayer::declareSaved(FileEntry& e) {
  e.header = cleanHeader(e);
  e.header.setOpenMark(1);
  e.changed = false;
  e.markDurable = true;
  e.markHeld = true;
  e.flushedSlots = e.highestSlot;
  lockMarks(e);
}

int FileLayer::lioFlush(int file) {
  FileEntry& e = entry(file);
  // Index pages go out first, for a data file too: writing them sets the
  // indexes' open marks, so a crash after the data file is declared clean
  // still leaves every index with unflushed changes marked.
  if (cache_.flushCache() != 0) return -1;
  if (!writeBatch(e) || e.broken) return -1;
  if (e.readOnly) return needsSave(e) ? -1 : 0;  // nothing can have changed it
  if (!needsFlush(e)) return 0;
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

// A save of a data file and its indexes: every change on stable storage in
// as few rounds of syncs as the orderings below allow, the syncs of a round
// issued together.
//   1. Only where needed: the marks of the index files that are not yet
//      durable (the first save after the open), and the data file's records
//      when one of the writes since the last save crossed a 4 KiB page
//      boundary.
//   2. The cached pages written back, the data file's clean header and the
//      indexes' headers with their counts and the mark left set; all synced.
// So after the first save a save is one round, but for the one in about
// twenty whose record straddles a page boundary. A failure ends the save
// after its round; what is not declared saved keeps its open mark.
//
// What a durable save waits for, and why:
//  - An index file's mark durable before any of its pages or its header is
//    written (round 1 before 2): a power loss amid the writes must find the
//    mark, so the half-written tree is rebuilt from the data file, never
//    trusted. The mark is then held from save to save, so that a save has
//    no round of its own for it: after a power loss at any moment of a
//    session the next open finds the marks and repair rebuilds the indexes
//    from the data file, whose records each save synced before it returned.
//    Readers beside the live writer take a held mark for what it is
//    (store_engine.h); closing clears the marks (lioReleaseMarks).
//  - The data file's records before any index page naming them, when they
//    may tear (round 1 before 2): repair keeps a record that looks torn only
//    where an old index page names it, so such a page must never reach the
//    disk ahead of the whole record. A write within one 4 KiB page lands
//    whole or not at all, so its record and the pages naming it may share a
//    round: a page naming a record that did not land is rebuilt away with
//    the marked index.
//  - The data file's clean header in the same round as its records: were the
//    header to land without them, the indexes' held marks still send the
//    next open to repair, which counts the slots themselves. Where no index
//    is marked (a change of fields no key covers), the record was written in
//    place, which made the data file's own mark durable first; a header that
//    lands without that record leaves the store as it was before the save,
//    or, for a record that may tear, round 1 has synced it.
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
  // An index needs saving for changed counts or for changed pages alone
  // (a key moved within its page), which only the write-back below would
  // otherwise show.
  const std::vector<int> withPages = cache_.changedFiles();
  std::vector<int> indexes;
  for (int f : indexFiles)
    if (needsSave(entry(f)) || std::find(withPages.begin(), withPages.end(), f) != withPages.end())
      indexes.push_back(f);
  // Pages of other stores in the shared cache are written back with these.
  std::vector<int> round = cache_.filesToMark();
  for (int f : indexes)
    if (!entry(f).markDurable && std::find(round.begin(), round.end(), f) == round.end()) round.push_back(f);
  for (int f : round)
    if (!beginChange(entry(f), false)) return -1;
  FileEntry& data = entry(dataFile);
  const bool dataChanged = needsFlush(data);
  if (dataChanged && data.mayTear) round.push_back(dataFile);
  if (!round.empty()) {
    if (!all(syncTogether(round))) return -1;
    for (int f : round) entry(f).markDurable = true;
  }

  if (cache_.flushCache() != 0) return -1;
  round.clear();
  if (dataChanged) {
    if (!writeCleanHeader(data)) return -1;
    round.push_back(dataFile);
  }
  for (int f : indexes) {
    if (!writeHeldHeader(entry(f))) return -1;
    round.push_back(f);
  }
  if (round.empty()) return 0;
  const std::vector<bool> synced = syncTogether(round);
  // What reached the disk is declared at once, whatever became of the
  // others: a clean header that landed must be marked again by the next
  // change.
  for (std::size_t i = 0; i < round.size(); ++i) {
    if (round[i] == dataFile && !synced[i]) {
      // The clean header went out in this round: the mark is written over
      // it again, so that the file as it stands says what its last sync
      // could not confirm (best effort: the file is broken already).
      (void)markOpen(data);
    } else if (round[i] == dataFile) {
      declareClean(data);
    } else if (synced[i]) {
      declareSaved(entry(round[i]));
    }
  }
  return all(synced) ? 0 : -1;
}

int FileLayer::lioReleaseMarks(const std::vector<int>& files) {
  std::vector<int> round;
  for (int f : files) {
    FileEntry& e = entry(f);
    if (!e.markHeld || !writtenOut(e)) continue;
    if (!writeCleanHeader(e)) {
      // Part of the header may have landed: the held mark can no longer be
      // counted on, as after a failed sync.
      syncFailed(e);
      return -1;
    }
    round.push_back(f);
  }
  const std::vector<bool> synced = round.empty() ? std::vector<bool>{} : syncTogether(round);
  for (std::size_t i = 0; i < round.size(); ++i)
    if (synced[i]) declareClean(entry(round[i]));
  for (int f : files)
    if (entry(f).lockFile >= 0) unlockMarks(entry(f).lockFile);
  return all(synced) ? 0 : -1;
}

// A writer at rest gives its held marks back, so that a crash or a kill
// from now until its next change leaves a store that opens clean: every
// page and count the marks covered was synced by the last save, so the
// clean headers may land in any order, alone or together. The next save
// finds the marks not durable and makes them so in a round of its own
// before any page is written, as the first save after an open does.
int FileLayer::lioRest(int dataFile, const std::vector<int>& indexFiles) {
  FileEntry& data = entry(dataFile);
  const auto isBroken = [this](int f) { return entry(f).broken; };
  if (isBroken(dataFile) || std::any_of(indexFiles.begin(), indexFiles.end(), isBroken)) return -1;
  const std::vector<int> withPages = cache_.changedFiles();
  const auto pending = [&](int f) {
    const FileEntry& e = entry(f);
    return !writtenOut(e) || !e.batch.empty() || !e.frees.empty() ||
           std::find(withPages.begin(), withPages.end(), f) != withPages.end();
  };
  if (data.changeLocked || pending(dataFile) || std::any_of(indexFiles.begin(), indexFiles.end(), pending))
    return 0;
  const auto held = [this](int f) { return entry(f).markHeld; };
  if (std::none_of(indexFiles.begin(), indexFiles.end(), held)) return 1;
  // No wait: a writer at rest can try again later, a reader must not stall it.
  if (!holdChange(data, 0)) return 0;
  const int released = lioReleaseMarks(indexFiles);
  releaseChange(dataFile);
  return released == 0 ? 1 : -1;
}

}  // namespace orbilo::store
