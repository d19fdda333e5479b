#pragma once
// The write-back page cache that every index page passes through, shared by
// all index files of the engine (its size: store_engine.h).
//
// Invariants:
//  1. Every occupied slot is on the use list, most recently handed out
//     first; every other slot is on the empty stack. Slots are only emptied
//     all together (flushCache), by discard(), or when a read into them
//     fails.
//  2. A slot whose changed flag is set holds the only current copy of its
//     page; it reaches the file when it is evicted or at flushCache, never
//     otherwise.
//  3. The victim is an empty slot if there is one, else a new slot while
//     the cache has fewer than its capacity, else the last slot on the use
//     list. A hand-out moves its slot to the front of the list, so in a
//     cache of up to 16 slots the victim is the slot handed out least
//     recently. In a larger cache a hit leaves a slot in place while fewer
//     hand-outs than a quarter of the capacity passed since it was moved
//     there: at most that many slots went ahead of it, so it is still in
//     the front quarter. When writing the victim back fails, it keeps its
//     page and a new slot beyond the capacity is used instead, until the
//     cache is next emptied: a hand-out never fails for a failed write.
//  4. flushCache writes the changed pages in file and page order, each run
//     of consecutive pages of one file with one write call. The order of
//     the writes is free: the open mark of each file covers them until its
//     clean header follows after a sync.
//  5. Slots and their page buffers are made when first needed and the
//     index grows with them, so a large cache costs memory only for the
//     pages a store really touches.
//
//   state      event                       next      function
//   empty      acquireRead                 clean     read from file
//   empty      acquireWrite                changed   (not read)
//   clean      acquireWrite                changed
//   changed    evicted / flushCache        empty/-   written back
//   any        flushCache                  empty     (after write-back)

#include <cstdint>
#include <vector>

#include "store/engine/page_slot_index.h"
#include "store/engine/store_engine.h"

namespace orbilo::store {

class FileLayer;

class PageCache {
 public:
  static constexpr int kMaxPageSize = 929;

  PageCache(FileLayer& files, int slotCount);

  // The page's bytes, valid until the next cache call; nullptr on failure.
  [[nodiscard]] std::uint8_t* acquireRead(int file, std::uint32_t page);
  // A slot for the page, marked changed; the caller fills it completely.
  [[nodiscard]] std::uint8_t* acquireWrite(int file, std::uint32_t page);
  // Writes back every changed page and empties the cache: 0, or -1 when a
  // write fails (the cache then keeps every page not yet written).
  [[nodiscard]] int flushCache();
  // Forgets the pages of one file without writing them (file closed or gone).
  void discard(int file);
  // The files that a flushCache would write pages to in place while their
  // open mark is not yet on stable storage, each once.
  [[nodiscard]] std::vector<int> filesToMark() const;
  // The files of which the cache holds changed pages, each once; with
  // inPlaceUnmarked only those filesToMark() names.
  [[nodiscard]] std::vector<int> changedFiles(bool inPlaceUnmarked = false) const;

  const CacheStats& stats() const { return stats_; }
  int slotCount() const { return static_cast<int>(capacity_); }

#ifdef ORBILO_CHECK_INVARIANTS
  // Aborts, naming the rule, when the state breaks one of the invariants
  // above; every public call also checks its step of the state table.
  void checkInvariants() const;

 private:
  class CallCheck;
  // Tests break a rule on purpose to see it caught.
  friend struct PageCacheTamper;
#endif

 private:
  struct Slot {
    int file = -1;
    std::uint32_t page = 0;  // 0 = empty
    bool changed = false;
    int newer = -1;  // neighbours on the use list, -1 at its ends
    int older = -1;
    std::uint32_t movedAt = 0;  // handOuts_ when last moved to the front
    std::vector<std::uint8_t> bytes;
  };

  // Index of the slot holding (file, page), or -1.
  int lookup(int file, std::uint32_t page) const;
  // Index of the slot to reuse for a page not in the cache.
  // Index of the slot to reuse for a page not in the cache; makes a new
  // slot while the cache has fewer than its capacity.
  int victim();
  // Small caches are searched slot by slot; larger ones through where_.
  bool indexed() const { return capacity_ > kScanLimit; }
  static constexpr std::size_t kScanLimit = 16;

  // Puts (file, page) into the slot `at` (empty or evicted) as the newest.
  void place(int at, int file, std::uint32_t page);
  // Moves an occupied slot to the front of the use list.
  void touch(int at);
  void unlink(int at);
  void pushNewest(int at);
  // Empties an occupied slot without writing it.
  void forget(int at);
  [[nodiscard]] bool writeBack(Slot& slot);
  // The victim, written back first; when that write fails, a new slot
  // beyond the capacity (on the empty stack until place() takes it).
  int reusableSlot();
  // Writes the changed slots `run` (consecutive pages of one file, in order).
  [[nodiscard]] bool writeRun(const std::vector<int>& run);
  void empty();

  FileLayer& files_;
  std::size_t capacity_;
  std::vector<Slot> slots_;    // the slots used so far, up to capacity_
  bool overCapacity_ = false;  // slots beyond capacity_ since a write-back failed
  PageSlotIndex where_;        // only used when indexed()
  int occupied_ = 0;
  std::vector<int> empties_;    // empty slots, the next victim last
  std::uint32_t handOuts_ = 0;  // counts every hand-out (wraps)
  int newest_ = -1;
  int oldest_ = -1;
  std::vector<std::uint8_t> runBuffer_;  // pages of one run, side by side
  CacheStats stats_;
};

}  // namespace orbilo::store
