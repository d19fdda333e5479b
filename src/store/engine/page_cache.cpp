#include "page_cache.h"

#include <algorithm>

#include "file_layer.h"

namespace orbilo::store {

PageCache::PageCache(FileLayer& files, int slotCount) : files_(files) {
  slots_.resize(static_cast<std::size_t>(std::max(1, slotCount)));
  for (Slot& s : slots_) s.bytes.assign(kMaxPageSize, 0);
}

int PageCache::find(int file, std::uint32_t page, bool* hit) const {
  int chosen = 0;
  std::uint16_t bound = counter_;
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
    const Slot& s = slots_[static_cast<std::size_t>(i)];
    if (s.page == 0) {
      *hit = false;
      return i;
    }
    if (s.file == file && s.page == page) {
      *hit = true;
      return i;
    }
    if (s.stamp < bound) {
      bound = s.stamp;
      chosen = i;
    }
  }
  *hit = false;
  return chosen;
}

void PageCache::stamp(Slot& slot) {
  if (counter_ == 0xFFFF) {
    // Renumber in use order before the counter wraps.
    std::vector<Slot*> order;
    for (Slot& s : slots_)
      if (s.page != 0) order.push_back(&s);
    std::sort(order.begin(), order.end(),
              [](const Slot* a, const Slot* b) { return a->stamp < b->stamp; });
    counter_ = 1;
    for (Slot* s : order) s->stamp = counter_++;
  }
  slot.stamp = counter_++;
}

bool PageCache::writeBack(Slot& slot) {
  if (!slot.changed) return true;
  if (files_.lioWrite(slot.file, slot.page, slot.bytes.data()) == 0) return false;
  slot.changed = false;
  ++stats_.writes;
  return true;
}

std::uint8_t* PageCache::acquireRead(int file, std::uint32_t page) {
  bool hit = false;
  Slot& s = slots_[static_cast<std::size_t>(find(file, page, &hit))];
  if (hit) {
    ++stats_.hits;
    stamp(s);
    return s.bytes.data();
  }
  if (s.page != 0 && !writeBack(s)) return nullptr;
  s.page = 0;
  if (files_.lioRead(file, page, s.bytes.data()) == 0) {
    if (&s != &slots_.back()) {
      // Keep occupied slots packed: move the now-empty slot to the end.
      auto it = slots_.begin() + (&s - slots_.data());
      std::rotate(it, it + 1, slots_.end());
    }
    return nullptr;
  }
  ++stats_.reads;
  s.file = file;
  s.page = page;
  s.changed = false;
  stamp(s);
  return s.bytes.data();
}

std::uint8_t* PageCache::acquireWrite(int file, std::uint32_t page) {
  bool hit = false;
  Slot& s = slots_[static_cast<std::size_t>(find(file, page, &hit))];
  if (hit) {
    s.changed = false;  // its old content is replaced, never written back
  } else if (s.page != 0 && !writeBack(s)) {
    return nullptr;
  }
  s.file = file;
  s.page = page;
  s.changed = true;
  stamp(s);
  return s.bytes.data();
}

int PageCache::flushCache() {
  ++stats_.flushes;
  for (Slot& s : slots_) {
    if (s.page == 0) break;
    if (!writeBack(s)) return -1;
  }
  empty();
  return 0;
}

void PageCache::empty() {
  for (Slot& s : slots_) {
    s.file = -1;
    s.page = 0;
    s.changed = false;
    s.stamp = 0;
  }
  counter_ = 1;
}

void PageCache::discard(int file) {
  auto keep = std::stable_partition(slots_.begin(), slots_.end(), [file](const Slot& s) {
    return s.page != 0 && s.file != file;
  });
  for (auto it = keep; it != slots_.end(); ++it) {
    it->file = -1;
    it->page = 0;
    it->changed = false;
    it->stamp = 0;
  }
}

}  // namespace orbilo::store
