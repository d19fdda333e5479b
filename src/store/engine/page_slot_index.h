#pragma once
// Where the page cache keeps each (file, page): an open-addressing hash
// table from the pair to the slot that holds it, for caches too large to
// search slot by slot.
//
// Layout: a power-of-two table, at most half full (it doubles before an
// insert would pass that), probed linearly; key 0 marks an empty entry,
// which is safe because page numbers start at 1. Erasing shifts the entries
// after it back, so no tombstones pile up and a lookup stops at the first
// empty entry.

#include <cstdint>
#include <vector>

namespace orbilo::store {

class PageSlotIndex {
 public:
  PageSlotIndex();

  static std::uint64_t keyOf(int file, std::uint32_t page) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(file)) << 32) | page;
  }
  // The slot for the key, -1 when none.
  [[nodiscard]] int find(std::uint64_t key) const;
  // The key must not be in the table yet.
  void insert(std::uint64_t key, int slot);
  void erase(std::uint64_t key);
  void clear();
  // How many keys the table holds.
  [[nodiscard]] std::size_t size() const { return used_; }

 private:
  void resize(int bits);
  struct Entry {
    std::uint64_t key = 0;
    int slot = -1;
  };
  std::size_t home(std::uint64_t key) const {
    // Fibonacci hashing spreads consecutive page numbers over the table.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
  }

  std::vector<Entry> table_;
  std::size_t mask_ = 0;
  int shift_ = 0;
  std::size_t used_ = 0;
};

}  // namespace orbilo::store
