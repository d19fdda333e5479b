#pragma once
// The record store: keyed files of fixed-size records with B-tree indexes.
//
// A store named by a base name is the data file BASE.dt plus one index file
// BASE.nx0 ... BASE.nx9 per key. All program-wide state of the store (file
// table, store table, page cache, iteration status, key buffer, error text)
// lives in one StoreEngine object; the program creates one, tests create fresh
// ones.
//
// Results follow the store's convention: 1 success, 0 not found / refused /
// nothing there, -1 error; the message of the last failure is in btError().
// Handles run from 1 to 15. A record buffer passed in is dataSize(handle)
// bytes long.
//
// This header is the contract other subsystems build on: signatures here are
// frozen; additions are fine.
//
// Two programs on one store. The store's locks live on its data file (the
// index files follow it) as advisory locks owned by the open file, on two
// lock bytes far beyond the file's end:
//
//   WRITER  exclusive, held by a store opened for writing (btOpen, btCreate
//           while it writes record 1, btRepair) from open to close: a second
//           writer is refused at once, and told who holds it where the
//           system knows (probe(), lastOpen()).
//   CHANGE  exclusive, taken by the writer before its first change after an
//           open or a flush and given back when a flush has left every file
//           of the store written out (clean, or an index saved under its
//           held mark, below); shared, held by every reader (btOpenReadOnly)
//           from open to close.
//   MARKS   exclusive, held by the writer while index files of its store
//           carry marks held across saves, so that a reader can tell them
//           from the marks of a program that died.
//
// The states of a store, and what a newcomer meets:
//   free                   writer: opens.       reader: opens.
//   writer, clean          writer: refused.     reader: opens (shares CHANGE).
//   writer, saved          writer: refused.     reader: opens (shares CHANGE,
//                          takes the marks under MARKS for held ones).
//   writer, changing       writer: refused.     reader: waits up to 2 s for
//                          the flush, else refused (busy).
//   readers                writer: opens; its first change waits up to 2 s
//                          for the readers to close, else that change fails
//                          having changed nothing (the lock is taken before
//                          anything in memory changes), and the same call
//                          succeeds on the same open store once they closed.
// So a reader sees only flushed states, never half a flush, and a writer
// never changes what a reader is reading. The locks belong to open files,
// not to processes: a second open in the same program (another engine, or
// the same store opened twice) meets them like any other program, and a
// reader kept open by the writer's own program holds back its changes too.
// Who holds a lock is known only across processes (holder 0 otherwise). The
// open mark: a mark on a file that no writer holds means a program ended
// without closing (left open, repairable); under a writer it is work in
// progress, or on an index the mark the writer holds from its first save to
// its close (under MARKS). A killed program's locks go with its open files.
//
// What a durable save (btSync) waits for, and why: one round of syncs, the
// syncs of a round issued together, but for the first save after an open
// and a save whose record straddles a 4 KiB page boundary, which wait for
// two (file_flush.cpp has the steps).
//   1. An index file's open mark on disk before any of its pages or its
//      header is written: a power loss amid those writes must find the
//      mark, so the half-written tree is rebuilt from the data file, never
//      trusted. The first save makes the marks durable (a round of its own)
//      and leaves them set until the store is closed, so later saves need
//      no such round.
//   2. A record that may tear (its bytes cross a 4 KiB page boundary) on
//      disk before any index page that names it: repair keeps a record that
//      looks torn only where an old index page names it, so such a page
//      must never land ahead of the whole record. A record within one page
//      lands whole or not at all and shares the round with its index pages:
//      a page naming a record that did not land is rebuilt away with its
//      marked index.
//   3. Every file's records, pages and header synced before btSync returns:
//      the data file's clean header in the same round as its records, since
//      the indexes' held marks send the next open to repair, which counts
//      the slots itself, whatever of the round landed.
// So a power loss at any moment after the first save leaves marked indexes
// over a data file that holds every record saved: the next open is refused
// as left open and btRepair rebuilds the indexes (about 3 s for 1,000,000
// appointments, storebench's repair row) with nothing saved lost. Closing
// clears the marks (clean headers, synced together), so a closed store is
// clean on disk.
//
// A writer that stays open clears them the same way once it rests (btRest:
// nothing changed since its last save), keeping the one-round save for
// saves that follow each other closely. What a crash leaves, by window:
//   - during btRest, in any mix of the headers that landed: each index
//     either clean, with the pages and counts the last save synced, or
//     still marked, which asks for a repair as above; the data file was
//     clean already. Nothing saved is lost either way.
//   - after btRest until the next change: a clean store, opened without a
//     repair (MARKS is free, the marks are gone).
//   - from the next change on: as after the first save of a session; that
//     save makes the marks durable in a round of its own before any page
//     or header is written (rule 1), then holds them again.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orbilo::store {

struct KeyDescriptor {
  std::int16_t offset;
  std::int16_t length;
};

class FileSystem;

// Iteration status after a navigation call (btStatus; see the contracts).
enum : std::int16_t {
  kStatusNone = 0,    // after btOpen, btSelect, a find or read by key
  kStatusEnd = -1,    // after btEnd, or a btNext that did not move
  kStatusStart = -2,  // after btStart, or a btPrev that did not move
  kStatusMoved = -3,  // after a btNext or btPrev that moved
};

// What a path names, a final link not followed.
// Unknown: it could not be looked at (no permission on the directory).
enum class PathType {
  Missing,
  Regular,
  Directory,
  Fifo,
  Socket,
  CharDevice,
  BlockDevice,
  Symlink,
  Other,
  Unknown
};

// A store as found before opening it (probe), or why the last open failed
// (lastOpen).
enum class StoreState {
  Clean,        // every file sound, no open mark, no writer
  Missing,      // the data file does not exist (file: its name)
  NotRegular,   // a file of the store is no regular file (file, type)
  NoAccess,     // a file of the store exists but may not be opened (permissions)
  NotAStore,    // the data file's header is no store header (random bytes, text)
  Damaged,      // the data file is a store, but a count, an index file or the
                // key record does not fit: btRepair can mend it
  LeftOpen,     // a file carries the open mark and no writer holds the store:
                // a program ended without flushing; btRepair mends it
  Locked,       // another writer holds the store (holder), or for a reader:
                // a writer is in the middle of a change
  TooManyOpen,  // lastOpen only: this engine has 15 stores or 30 files open
};

// What a kind of store is made of: its record size and its keys in index
// order. The planner's two kinds (appointment file, address file) each have
// one, fixed by their records; a store of that kind with other keys is
// damaged, never a store of another kind.
struct StoreLayout {
  int dataSize = 0;
  std::vector<KeyDescriptor> keys;
};

// The layout of a key list in btCreate's form ({offset, length} pairs ended
// by a negative value).
[[nodiscard]] inline StoreLayout layoutOf(int dataSize, const std::int16_t* keys) {
  StoreLayout layout{dataSize, {}};
  for (; keys[0] >= 0; keys += 2) layout.keys.push_back({keys[0], keys[1]});
  return layout;
}

struct StoreProbe {
  StoreState state = StoreState::Clean;
  std::string file;                   // the file the answer is about, as found on disk
  PathType type = PathType::Regular;  // NotRegular: what the file is
  long holder = 0;                    // Locked: process id of the writer, 0 not known
};

// Page cache counters, for tests and benchmarks.
struct CacheStats {
  std::uint64_t hits = 0;        // hand-outs served from a slot
  std::uint64_t reads = 0;       // pages read from an index file
  std::uint64_t writes = 0;      // changed pages written back to an index file
  std::uint64_t writeCalls = 0;  // write calls those took (a flush writes runs of pages at once)
  std::uint64_t flushes = 0;     // cache flushes (one per index-file flush)
};

// Page-cache sizes in slots of one index page each. The default holds every
// index page of a store of about 260,000 appointments (30 MB at most; a
// slot's buffer is allocated when it is first used, so a small store costs
// only the pages it touches); the first flush after a bulk change writes
// them back in runs. At 1,000,000 appointments it holds the pages above the
// leaves, so that a change there writes back fewer pages early (storebench
// --cache: bulk add 8-15 % and the rebuild 20-30 % faster than at 16,384).
// Five slots are the size the store was first built with; engines over a
// test double keep it, so that small test stores evict and write back all
// the time. No size changes any result or file.
inline constexpr int kDefaultCacheSlots = 32768;
inline constexpr int kSmallCacheSlots = 5;

class StoreEngine {
 public:
  StoreEngine();
  explicit StoreEngine(int cacheSlots);
  // All file access through the given seam (tests put a failing double
  // here); it must outlive the engine.
  explicit StoreEngine(FileSystem& fileSystem, int cacheSlots = kSmallCacheSlots);
  ~StoreEngine();
  StoreEngine(const StoreEngine&) = delete;
  StoreEngine& operator=(const StoreEngine&) = delete;

  // keys: pairs {offset, length} in index order, ended by a negative value
  // where the next offset would stand. 1 created; 0 the data file could not
  // be created (exists?); -1 any other failure (no file of it is left). What
  // a create cut off by a power loss or a kill left of that name (no record
  // in it, not a whole store) is made again; a store that holds anything,
  // or opens, is never touched (store_half_made.cpp).
  [[nodiscard]] int btCreate(const std::string& base, int dataSize, const std::int16_t* keys,
                             bool duplicates);
  // Handle 1..15; 0 no free entry or data file not openable (missing, no
  // access, its open mark set, or another writer holds the store); -1 any
  // other failure (damaged, not a regular file, not a store). lastOpen()
  // tells which.
  [[nodiscard]] int btOpen(const std::string& base);
  // The same for reading only: any number of readers, beside one writer in
  // another program (lock states above). Every call that would change the
  // store gives -1. Close it with btClose.
  [[nodiscard]] int btOpenReadOnly(const std::string& base);
  // Why the last btOpen, btOpenReadOnly or btRepair failed (state Clean
  // after a success).
  [[nodiscard]] const StoreProbe& lastOpen() const;
  // When the last change begun on a store open for writing failed because
  // readers kept it (their CHANGE past the wait): the process id of one of
  // them, 0 when not known; -1 when it did not fail so. Every call that
  // changes a store begins anew at -1. For the message that names who holds
  // the store off.
  [[nodiscard]] long changeHeldOffBy() const;
  // Looks at the store `base` without opening it for use and without ever
  // blocking: each file must be a regular file, the data file's header a
  // store header, the counts must fit the files, no open mark may be set
  // and no writer may hold it. The first finding in that order is the
  // answer; names are found in any letter case, as btOpen does. Writes
  // nothing and takes no lock.
  [[nodiscard]] StoreProbe probe(const std::string& base);
  // The same for a store that must have `layout`: with records of the
  // layout's size, a key record that describes other keys is Damaged
  // (btRepair with the layout mends it). Records of another size are a
  // store of another kind, which the caller judges (hasLayout).
  [[nodiscard]] StoreProbe probe(const std::string& base, const StoreLayout& layout);
  // Commits the store: records, index pages, the data file's clean header
  // and the indexes' headers (their marks held until btClose or btRest), synced
  // together (what a save waits for and why: above and file_flush.cpp). On 1
  // every change made is on disk: a power loss after it leaves the indexes
  // marked over a clean data file, which btRepair rebuilds with nothing
  // lost. 1 flushed; -1 bad handle or any failed flush (the data file's
  // included), the open marks then stay set.
  int btSync(int handle);
  // Flushes and closes every file, frees the handle: 1; -1 bad handle or a
  // failed flush (the handle is freed all the same).
  int btClose(int handle);
  // For a writer that stays open but rests: when nothing has changed since
  // the last btSync, clears the indexes' held marks as btClose does (clean
  // headers, synced together) and gives MARKS back, so that a crash or a
  // kill until the next change leaves a store that opens clean; the store
  // stays open for writing, and the next save makes the marks durable again
  // first (two rounds, as the first save after an open). Never waits:
  // readers holding CHANGE keep it off. 1 no mark is held any more (cleared
  // now, or none was); 0 nothing done, a change is pending since the last
  // save or readers hold the store (changeHeldOffBy()); -1 bad handle, an
  // unusable store, a file broken by an earlier failure, or a failed write
  // or sync (that file then counts as broken, and the next open asks for a
  // repair). A read-only store holds no marks: 1.
  int btRest(int handle);

  // The record calls. "Position" is the current record (currentRecord) and
  // its copy in the store's buffer after the call; "status" is btStatus().
  // Only the four walking calls change the status (btAddInx through the
  // walk it runs); every call on a bad handle gives -1 and changes nothing.
  // A read-only store (btOpenReadOnly) refuses every change with -1.
  //
  // CALL      RESULT                                      POSITION AFTER
  // btAdd     1 added; 0 refused: an equal key in an      1: the new record;
  //           index without duplicates, no slot (0 =     0/-1: as before
  //           the store is full or damaged); -1 error
  // btRead    1 exact key of the current index found,     1: that record (the
  //           record copied to rec; 0 not found; -1       first of equal keys);
  //           error                                        0: as before
  // btFind    1 first key >= rec's key found, copied;     1: that record;
  //           0 none is >= it; -1 error                   else none
  // btWrite   1 the current record overwritten with rec   unchanged
  //           (its keys moved in every index); 0 no
  //           current record; -1 error (a new key
  //           refused included; the old keys are back)
  // btDelete  1 the current record deleted; 0 no current  the next record of
  //           record; -1 error                            the index, or none
  // btStart   1 first record of the current index; 0      1: that record
  //  btEnd    empty; -1 error. status kStatusStart          (last for btEnd)
  //           (btEnd: kStatusEnd)
  // btNext    1 the record after (before) the current     1: that record; at
  //  btPrev   one, kStatusMoved; at the end (start) the    the end it stays;
  //           same record again with kStatusEnd (Start);   no position: as
  //           no current record: as btStart; 0 empty       btStart
  // btSelect  1 the current index is now `index` and the  the same record,
  //           current record found in it; 0 out of range   found in the new
  //           (nothing changed) or no current record; -1   index
  //           the record is not in the new index (damage)
  // btStatus  the status (kStatus* above), shared by all stores
  // btCount   records in the store (every index agrees    unchanged
  //           with the data file); -1 they disagree
  // btAddInx  1 index k = keyCount() added and built; 0   as before
  //           refused (10 keys, bad field, a key clash
  //           in the build); -1 the new file cannot be
  //           opened, or readers keep the change off
  // btDelInx  1 index removed, later ones renumbered; 0   none when the
  //           refused (out of range, the only index);     current index goes
  //           -1 failed half-way: only btClose accepted
  [[nodiscard]] int btAdd(int handle, const std::uint8_t* rec);
  [[nodiscard]] int btRead(int handle, std::uint8_t* rec);
  [[nodiscard]] int btFind(int handle, std::uint8_t* rec);
  [[nodiscard]] int btWrite(int handle, const std::uint8_t* rec);
  [[nodiscard]] int btDelete(int handle);
  [[nodiscard]] int btStart(int handle, std::uint8_t* rec);
  [[nodiscard]] int btEnd(int handle, std::uint8_t* rec);
  [[nodiscard]] int btNext(int handle, std::uint8_t* rec);
  [[nodiscard]] int btPrev(int handle, std::uint8_t* rec);
  [[nodiscard]] int btSelect(int handle, int index);
  [[nodiscard]] std::int16_t btStatus() const;
  [[nodiscard]] std::int32_t btCount(int handle);
  [[nodiscard]] int btAddInx(int handle, int offset, int length);
  [[nodiscard]] int btDelInx(int handle, int index);
  // Gathers the records btAdd appends to the data file in memory and writes
  // them in runs of up to 1 MiB, for work that adds many records and syncs
  // once (an import, the store tool): a write call per run, not per record.
  // The slots btDelete frees wait the same way and are written with them,
  // side by side ones in one call. Nothing changes for btSync, which writes
  // them before it syncs: what it promised stays promised, and readers see
  // only flushed states anyway. A run whose write fails leaves the store
  // marked (btRepair mends it), keeps what it could not write readable in
  // this run and fails the call that wrote it and every flush after. on
  // false writes what is gathered and stops. 1 done; -1 bad handle, a
  // read-only store, or a failed write.
  int btBatchAppends(int handle, bool on);
  // "OPERATION: message" of the last failure; empty after a success of an
  // operation that empties it (all but btSync, btCount and btAddInx).
  [[nodiscard]] const std::string& btError() const;

  // Rebuilds a store whose open mark is set (the program was killed): every
  // index rebuilt from the records in the data file, counters and free list
  // recomputed, open marks cleared. Records stay in their slots; a slot is
  // free when it holds zeros after a 4-byte link and its links lead through
  // such slots to 0 (slot_census.h); equal keys are ordered by record number.
  // A record that a power loss may have torn (a part on one side of a 4 KiB
  // page boundary looks free) stays only where the old indexes name it
  // (store_repair.cpp), else its slot is freed.
  // 1 repaired; -1 with btError() otherwise (the store is left marked and can
  // be repaired again). The store must not be open in this engine.
  [[nodiscard]] int btRepair(const std::string& base);
  // The same for a store that must have `layout`: a key record that is
  // damaged or describes other keys is written anew from the layout, so the
  // indexes are rebuilt to the store's own keys; a data file of another
  // record size is refused (-1).
  [[nodiscard]] int btRepair(const std::string& base, const StoreLayout& layout);

  // Introspection of an open store (for tools and the access layer).
  [[nodiscard]] int dataSize(int handle) const;                            // -1 bad handle
  [[nodiscard]] int keyCount(int handle) const;                            // -1 bad handle
  [[nodiscard]] KeyDescriptor keyDescriptor(int handle, int index) const;  // {-1,-1} when out of range
  [[nodiscard]] std::int32_t currentRecord(int handle) const;              // 0 none, -1 bad handle
  [[nodiscard]] int currentIndex(int handle) const;                        // -1 bad handle
  // The duplicates flag the store was created with (it applies to every
  // index), as index 0's header has it: true equal keys allowed; false not,
  // or a bad handle.
  [[nodiscard]] bool allowsDuplicates(int handle) const;
  // Whether the open store has exactly this record size and these keys;
  // false for a bad handle.
  [[nodiscard]] bool hasLayout(int handle, const StoreLayout& layout) const;
  [[nodiscard]] CacheStats cacheStats() const;

 private:
  [[nodiscard]] StoreProbe probeStore(const std::string& base, const StoreLayout* layout);
  [[nodiscard]] int repairStore(const std::string& base, const StoreLayout* layout);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orbilo::store
