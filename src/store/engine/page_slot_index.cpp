/*
 * Maps page keys to slot numbers by linear probing from a key's home entry. Growth and erasing
 * both keep each key reachable from its home without crossing an empty entry, which find() relies
 * on to stop.
 */
#include "store/engine/page_slot_index.h"

#include <algorithm>
#include <cstddef>

namespace orbilo::store {

PageSlotIndex::PageSlotIndex() { resize(4); }

void PageSlotIndex::resize(int bits) {
  std::vector<Entry> old(std::size_t{1} << bits);
  old.swap(table_);
  mask_ = table_.size() - 1;
  shift_ = 64 - bits;
  used_ = 0;
  for (const Entry& e : old)
    if (e.key != 0) insert(e.key, e.slot);
}

int PageSlotIndex::find(std::uint64_t key) const {
  for (std::size_t i = home(key);; i = (i + 1) & mask_) {
    const Entry& e = table_[i];
    if (e.key == key) return e.slot;
    if (e.key == 0) return -1;
  }
}

void PageSlotIndex::insert(std::uint64_t key, int slot) {
  // A table of 16 takes 8 keys; the ninth gives 18 > 16 and doubles it to 32. This comes before
  // home(), whose result depends on shift_.
  if (2 * (used_ + 1) > table_.size()) resize(64 - shift_ + 1);
  std::size_t i = home(key);
  while (table_[i].key != 0) i = (i + 1) & mask_;
  table_[i] = {key, slot};
  ++used_;
}

void PageSlotIndex::erase(std::uint64_t key) {
  std::size_t i = home(key);
  while (table_[i].key != key) {
    if (table_[i].key == 0) return;
    i = (i + 1) & mask_;
  }
  // Shift later entries of the same probe chain into the gap.
  for (std::size_t j = (i + 1) & mask_; table_[j].key != 0; j = (j + 1) & mask_) {
    // With the gap at 3, an entry at 5 whose home is 4 stays, while one whose home is 3 moves
    // back.
    const std::size_t want = home(table_[j].key);
    // Entry j may move to i when its home is not within (i, j].
    const bool between = i <= j ? (want > i && want <= j) : (want > i || want <= j);
    if (!between) {
      table_[i] = table_[j];
      i = j;
    }
  }
  table_[i] = {};
  --used_;
}

void PageSlotIndex::clear() {
  if (used_ == 0) return;
  std::fill(table_.begin(), table_.end(), Entry{});
  used_ = 0;
}

}  // namespace orbilo::store
