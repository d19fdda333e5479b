#pragma once
// The file layer: a table of open store files, each a header followed by
// numbered fixed-size slots (records in a data file, pages in an index file),
// with a last-in first-out free list of slots. Index pages pass through the
// page cache; data records are read and written directly.
//
// A free slot holds the next free slot's number (32-bit little-endian, 0 =
// end) in its first 4 bytes and zeros in the rest. Invariant: the highest
// slot ever allocated is usedCount plus the length of the free list.
//
// Nothing read from a file is trusted: lioOpen checks the header against the
// file's size, and every slot number taken from a file is checked against
// the slots that exist before it is read or written.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/engine/file_header.h"
#include "store/engine/file_system.h"
#include "store/engine/page_cache.h"
#include "store/engine/slot_census.h"

namespace orbilo::store {

inline constexpr int kMaxOpenFiles = 30;
inline constexpr int kMaxKeyLength = 60;
inline constexpr int kMaxPathDepth = 10;
// Record and page numbers are stored in 24 bits inside index pages.
inline constexpr std::uint32_t kMaxSlotNumber = 0xFFFFFF;

using KeyBytes = std::array<std::uint8_t, kMaxKeyLength + 1>;

// Why the last lioOpen failed, so that btOpen can tell "not there" from
// "damaged". Header: no header of this file layer's format; Counts: a sound
// header whose counts do not fit the file and its free list.
enum class OpenFailure { None, TableFull, Missing, NotRegular, NoAccess, Locked, Marked, Header, Counts };

struct OpenOptions {
  bool allowMarked = false;  // repair and probe: a file with its open mark set
  // A reader's index file while a live writer holds the store and has given
  // CHANGE back: its mark is one held across saves (FileEntry::markHeld),
  // over pages and counts that are whole.
  bool allowHeldMark = false;
  bool readOnly = false;  // no call may change the file
  // The data file of a store: take the store's lock (store_engine.h), WRITER
  // for writing, CHANGE shared for reading, before the open mark is looked at.
  bool lockStore = false;
  // Off for repair, which recomputes the counts from the slots.
  bool checkCounts = true;
};

// How long a reader waits for a writer's flush, and a writer's change for
// the readers to close.
inline constexpr int kLockWaitMilliseconds = 2000;

struct FileEntry {
  bool inUse = false;
  int handle = -1;
  bool changed = false;  // written since the last open or flush
  // An operation failed half-way, so the contents in memory may be
  // inconsistent, or a sync failed, so what was written may not be on disk:
  // the file is never flushed as clean again; its open mark stays set and
  // the next open asks for a repair.
  bool broken = false;
  bool readOnly = false;
  // The data file whose CHANGE lock covers this file (the data file itself,
  // or an index file's store); -1 none (a file opened on its own).
  int lockFile = -1;
  bool changeLocked = false;  // on a data file: this writer holds CHANGE
  bool marksLocked = false;   // on a data file: this writer holds MARKS
  std::string filePath;       // the whole path used to open the file
  FileHeader header;          // the header image as last read or written

  FileKind kind = FileKind::Data;
  int keyLength = 0;
  int slotSize = 0;
  bool duplicates = false;
  std::uint32_t freeHead = 0;
  std::uint32_t root = 0;
  std::uint32_t keyCount = 0;
  std::uint32_t usedCount = 0;
  std::uint32_t dupCounter = 0;
  std::uint32_t highestSlot = 0;  // slots that exist, in the file or the cache
  // Slots that existed at the last open or flush. Writing beyond them only
  // appends, which a clean header with older counters never refers to; the
  // first write in place needs the open mark on stable storage first.
  std::uint32_t flushedSlots = 0;
  bool markDurable = false;
  // An index file saved under its mark (lioFlushTogether): its pages and its
  // header's counts on disk are those of the last save, synced, and only the
  // open mark is left set, so that the next save needs no round of its own
  // to mark the file again. Cleared, with a clean header, at close or rest.
  bool markHeld = false;
  // A data file: a write since the last flush crossed a 4 KiB page boundary,
  // so a power loss may have torn it (the next flush syncs the records
  // before any index page that names them is written).
  bool mayTear = false;
  // Batched appends (data files, lioBatchAppends): records appended beyond
  // the file's end are gathered here, slots batchFirst, batchFirst + 1, ...,
  // and written in one call when the batch is full or the file is flushed.
  bool batchAppends = false;
  std::uint32_t batchFirst = 0;
  std::vector<std::uint8_t> batch;
  // With batching on, slots freed in place wait here too (slot -> the link
  // its free image holds) and are written with the batch.
  std::unordered_map<std::uint32_t, std::uint32_t> frees;

  // Position state of an index file (the B-tree's search path and key).
  std::array<std::uint32_t, kMaxPathDepth> path{};
  int depth = 0;
  KeyBytes currentKey{};
};

class FileLayer {
 public:
  FileLayer(FileSystem& fs, int cacheSlots);

  // 0 created; -1 failure (also when a file of that name, in any letter
  // case, exists already).
  [[nodiscard]] int lioCreate(const std::string& path, int length, FileKind kind, bool duplicates);
  // Entry number 0..29; -1 failure, reason in lastOpenFailure(). A file with
  // its open mark set is refused unless allowMarked (repair). A clean file's
  // counts must fit: usedCount plus the free list (each slot on it looking
  // free, no cycle) is exactly the slots the file holds.
  [[nodiscard]] int lioOpen(const std::string& path, OpenOptions options = {});
  // What lioOpen would find, read-only, without a table entry or a lock:
  // the header fields land in `e`, whose handle is closed again.
  [[nodiscard]] OpenFailure inspect(const std::string& path, FileEntry& e);
  // Takes the writer's CHANGE lock of the store the file belongs to (it may
  // be held already) before a change touches anything, so that a change the
  // readers keep off is refused with nothing changed: true when held, false
  // when readers still hold it after the wait (lastChangeHolder()) or the
  // file is read-only.
  [[nodiscard]] bool lioHoldChange(int file) { return holdChange(entry(file)); }
  // A new change begins: a reader that kept an earlier one off is no longer
  // its reason to fail (lastChangeHolder() -1 until a refusal says again).
  void beginNewChange() { lastChangeHolder_ = -1; }
  // Gives back the CHANGE lock of a data file when every file it covers is
  // clean again.
  void releaseChange(int dataFile);
  // The file's changes from now on take the CHANGE lock of dataFile's store.
  void coverBy(int file, int dataFile);
  [[nodiscard]] int lioFlush(int file);
  // lioFlush of a data file and then of its indexes, with the same order per
  // file and the data file's records on disk before any index is declared
  // clean, but the independent syncs of each step issued together.
  [[nodiscard]] int lioFlushTogether(int dataFile, const std::vector<int>& indexFiles);
  // Clears the marks lioFlushTogether left held on these files: the clean
  // headers written, then synced together. 0, or -1 (what failed stays
  // marked).
  [[nodiscard]] int lioReleaseMarks(const std::vector<int>& files);
  // The same for a writer that stays open, once it rests: only when nothing
  // of the store has changed since its last save (no CHANGE held, every file
  // written out, no page of them changed in the cache, no batch waiting),
  // and with CHANGE taken without a wait for the headers' writes and given
  // back after them. 1 no mark held any more; 0 nothing done, a change is
  // pending or readers hold CHANGE (lastChangeHolder()); -1 a file is broken
  // or a write or sync failed (that file is then broken, its mark left set).
  [[nodiscard]] int lioRest(int dataFile, const std::vector<int>& indexFiles);
  [[nodiscard]] int lioClose(int file);
  // Closes without flushing first; pages of the file still in the cache are
  // dropped. Used after a failed lioClose so that no entry leaks.
  void forceClose(int file);
  // slotSize on success, 0 on failure.
  [[nodiscard]] int lioRead(int file, std::uint32_t n, std::uint8_t* buffer);
  [[nodiscard]] int lioWrite(int file, std::uint32_t n, const std::uint8_t* buffer);
  // Writes `count` consecutive slots from `first` with one call: true when
  // all of them were written.
  [[nodiscard]] bool lioWriteRun(int file, std::uint32_t first, std::uint32_t count,
                                 const std::uint8_t* buffer);
  // While on, records appended to a data file beyond its end wait in memory
  // (FileEntry::batch) and reach the file in runs: when the batch holds
  // kBatchBytes, before the file is flushed, closed or batching ends. Until
  // then reads find them in the batch; other programs see only flushed
  // states anyway (store_engine.h). Slots freed in place (lioFree) wait the
  // same way and go out with the batch, in runs where they lie side by
  // side. A failed write of a batch marks the file broken and keeps what it
  // could not write readable. True, or false when a batch left could not be
  // written.
  [[nodiscard]] bool lioBatchAppends(int file, bool on);
  // Writes the file's batch out (nothing to do without one): false on failure.
  [[nodiscard]] bool writeBatch(FileEntry& e);
  static constexpr std::size_t kBatchBytes = std::size_t{1} << 20;

  // What the first write in place does, without writing a slot: the file
  // counts as changed and its open mark is on stable storage. For changes
  // made by other means (removing and renaming files); false on failure.
  [[nodiscard]] bool lioMarkChanged(int file);
  // New slot number, -1 failure.
  [[nodiscard]] std::int64_t lioAlloc(int file);
  // 0, or -1 (nothing changed).
  [[nodiscard]] int lioFree(int file, std::uint32_t n);

  [[nodiscard]] std::uint32_t recordCount(int file) const;
  [[nodiscard]] int slotSize(int file) const { return entries_[idx(file)].slotSize; }

  FileEntry& entry(int file) { return entries_[idx(file)]; }
  const FileEntry& entry(int file) const { return entries_[idx(file)]; }
  PageCache& cache() { return cache_; }
  const PageCache& cache() const { return cache_; }
  FileSystem& fileSystem() { return fs_; }
  OpenFailure lastOpenFailure() const { return lastOpenFailure_; }
  // The path the last failed open met (as found on disk), what it is, and
  // for Locked the writer's process id (0 not known).
  const std::string& lastOpenPath() const { return lastOpenPath_; }
  PathType lastOpenType() const { return lastOpenType_; }
  long lastLockHolder() const { return lastLockHolder_; }
  // When the last change a writer began was refused because readers held
  // CHANGE past the wait: one reader's process id (0 not known); -1 when it
  // was not refused so.
  long lastChangeHolder() const { return lastChangeHolder_; }
  // Set by every lioAlloc; the B-tree clears it before an insertion.
  bool slotAllocated = false;

  // The path itself when it exists, else the one entry of its directory
  // whose name matches it without regard to case (old DOS files); the path
  // unchanged when there is no such single match.
  std::string resolvePath(const std::string& path);

 private:
  static std::size_t idx(int file) { return static_cast<std::size_t>(file); }
  static std::uint64_t slotOffset(const FileEntry& e, std::uint32_t n) {
    return FileHeader::kSize + static_cast<std::uint64_t>(n - 1) * e.slotSize;
  }
  [[nodiscard]] bool validHeader(FileEntry& e, std::int64_t fileSize) const;
  [[nodiscard]] bool countsFit(const FileEntry& e);
  [[nodiscard]] OpenFailure openInto(FileEntry& e, const std::string& actual, const OpenOptions& options);
  [[nodiscard]] bool takeStoreLock(FileEntry& e, const OpenOptions& options);
  // A writer's CHANGE lock, taken before the first change of any file of its
  // store; false when readers still hold it after the wait.
  [[nodiscard]] bool holdChange(FileEntry& e, int waitMilliseconds = kLockWaitMilliseconds);
  // MARKS of the store the file belongs to, taken when the file is saved
  // under a held mark, given back when no file of the store holds one.
  void lockMarks(const FileEntry& e);
  void unlockMarks(int dataFile);
  // A closing lock file covers nothing any more (its entry may be reused).
  void uncover(int dataFile);
  // Sets changed and the open mark; with inPlace also makes the mark durable.
  [[nodiscard]] bool beginChange(FileEntry& e, bool inPlace);
  [[nodiscard]] bool markOpen(FileEntry& e);
  [[nodiscard]] bool makeMarkDurable(FileEntry& e);
  // fs_.sync; a failure marks the file broken (see there).
  [[nodiscard]] bool sync(FileEntry& e);
  void syncFailed(FileEntry& e);
  // fs_.syncAll over the files; each failure as in sync().
  std::vector<bool> syncTogether(const std::vector<int>& files);
  // The header a flush writes: counters from memory, open mark cleared.
  [[nodiscard]] FileHeader cleanHeader(const FileEntry& e) const;
  [[nodiscard]] bool needsFlush(const FileEntry& e) const;
  // An index file whose pages or counts differ from what its last save left
  // on disk.
  [[nodiscard]] bool needsSave(const FileEntry& e) const;
  // Everything of the file is on disk but, maybe, a held mark.
  [[nodiscard]] bool writtenOut(const FileEntry& e) const;
  [[nodiscard]] bool writeCleanHeader(FileEntry& e);
  // The clean header's counts with the open mark left set.
  [[nodiscard]] bool writeHeldHeader(FileEntry& e);
  void declareClean(FileEntry& e);
  void declareSaved(FileEntry& e);
  [[nodiscard]] bool looksFree(const FileEntry& e, std::uint32_t n, const std::uint8_t* slot) const;
  // The free image of a slot whose free list link is `link` into buffer.
  static void freeImage(const FileEntry& e, std::uint32_t link, std::uint8_t* buffer);
  // Writes the gathered frees, in slot order, side by side ones in one call.
  [[nodiscard]] bool writeFrees(FileEntry& e);

  FileSystem& fs_;
  std::array<FileEntry, kMaxOpenFiles> entries_;
  PageCache cache_;
  std::vector<std::uint8_t> scratch_;  // one slot image, for data-file free-list work
  OpenFailure lastOpenFailure_ = OpenFailure::None;
  std::string lastOpenPath_;
  PathType lastOpenType_ = PathType::Regular;
  long lastLockHolder_ = 0;
  long lastChangeHolder_ = -1;
};

// Splits "dir/name" at the last separator: {"dir/", "name"}; {"", path} when
// the path has no directory part.
std::pair<std::string, std::string> splitPath(const std::string& path);

}  // namespace orbilo::store
