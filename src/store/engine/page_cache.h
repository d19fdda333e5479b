#pragma once
// The write-back page cache that every index page passes through, shared by
// all index files of the engine (five slots unless the engine is built with
// another count).
//
// Invariants:
//  1. Occupied slots come first: a slot with page 0 is empty and so is every
//     slot after it. Slots are only emptied all together (flushCache) or by
//     discard(), which keeps the occupied slots packed.
//  2. A slot whose changed flag is set holds the only current copy of its
//     page; it reaches the file (lioWrite) when it is evicted or at
//     flushCache, never otherwise.
//  3. Every hand-out stamps the slot with the use counter and increments it;
//     the victim is the first empty slot, else the slot with the smallest
//     stamp (lowest slot on ties). Stamps are renumbered in order before the
//     16-bit counter would wrap, so the order survives long runs.
//
//   state      event                       next      function
//   empty      acquireRead                 clean     read from file
//   empty      acquireWrite                changed   (not read)
//   clean      acquireWrite                changed
//   changed    evicted / flushCache        empty/-   lioWrite of the page
//   any        flushCache                  empty     (after write-back)

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "store/engine/store_engine.h"

namespace orbilo::store {

class FileLayer;

class PageCache {
 public:
  static constexpr int kDefaultSlots = 5;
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

  const CacheStats& stats() const { return stats_; }
  int slotCount() const { return static_cast<int>(slots_.size()); }

 private:
  struct Slot {
    int file = -1;
    std::uint32_t page = 0;  // 0 = empty
    bool changed = false;
    std::uint16_t stamp = 0;
    std::vector<std::uint8_t> bytes;
  };

  // Index of a slot holding (file, page), or of the victim to reuse.
  int find(int file, std::uint32_t page, bool* hit) const;
  // The same for caches larger than kScanLimit: a hash finds hits, the
  // victim is chosen by the same rule.
  int findIndexed(int file, std::uint32_t page, bool* hit) const;
  static std::uint64_t keyOf(int file, std::uint32_t page) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(file)) << 32) | page;
  }
  void place(Slot& slot, int file, std::uint32_t page);
  void forget(Slot& slot);
  void reindex();
  bool indexed() const { return slots_.size() > kScanLimit; }
  static constexpr std::size_t kScanLimit = 16;
  void stamp(Slot& slot);
  [[nodiscard]] bool writeBack(Slot& slot);
  void empty();

  FileLayer& files_;
  std::vector<Slot> slots_;
  std::unordered_map<std::uint64_t, int> where_;  // only when indexed()
  int occupied_ = 0;                              // slots in use (they come first)
  std::uint16_t counter_ = 1;
  CacheStats stats_;
};

}  // namespace orbilo::store
