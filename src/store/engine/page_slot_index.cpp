#include "store/engine/page_slot_index.h"

#include <algorithm>

namespace orbilo::store {

PageSlotIndex::PageSlotIndex(std::size_t capacity) {
  std::size_t size = 16;
  int bits = 4;
  while (size < 2 * std::max<std::size_t>(capacity, 1)) {
    size *= 2;
    ++bits;
  }
  table_.resize(size);
  mask_ = size - 1;
  shift_ = 64 - bits;
}

int PageSlotIndex::find(std::uint64_t key) const {
  for (std::size_t i = home(key);; i = (i + 1) & mask_) {
    const Entry& e = table_[i];
    if (e.key == key) return e.slot;
    if (e.key == 0) return -1;
  }
}

void PageSlotIndex::insert(std::uint64_t key, int slot) {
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
