#include "store/engine/page_cache.h"

#include <algorithm>

#include "store/engine/file_layer.h"

namespace orbilo::store {

PageCache::PageCache(FileLayer& files, int slotCount) : files_(files) {
  slots_.resize(static_cast<std::size_t>(std::max(1, slotCount)));
  for (Slot& s : slots_) s.bytes.assign(kMaxPageSize, 0);
  if (indexed()) where_.reserve(slots_.size() * 2);
}

int PageCache::find(int file, std::uint32_t page, bool* hit) const {
  if (indexed()) return findIndexed(file, page, hit);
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

int PageCache::findIndexed(int file, std::uint32_t page, bool* hit) const {
  const auto it = where_.find(keyOf(file, page));
  *hit = it != where_.end();
  if (*hit) return it->second;
  if (occupied_ < static_cast<int>(slots_.size())) return occupied_;
  int chosen = 0;
  std::uint16_t bound = counter_;
  for (int i = 0; i < occupied_; ++i) {
    if (slots_[static_cast<std::size_t>(i)].stamp < bound) {
      bound = slots_[static_cast<std::size_t>(i)].stamp;
      chosen = i;
    }
  }
  return chosen;
}

void PageCache::place(Slot& slot, int file, std::uint32_t page) {
  if (slot.page == 0)
    ++occupied_;
  else if (indexed())
    where_.erase(keyOf(slot.file, slot.page));
  slot.file = file;
  slot.page = page;
  if (indexed()) where_[keyOf(file, page)] = static_cast<int>(&slot - slots_.data());
}

void PageCache::forget(Slot& slot) {
  if (slot.page != 0) {
    --occupied_;
    if (indexed()) where_.erase(keyOf(slot.file, slot.page));
  }
  slot.file = -1;
  slot.page = 0;
  slot.changed = false;
  slot.stamp = 0;
}

void PageCache::stamp(Slot& slot) {
  if (counter_ == 0xFFFF) {
    // Renumber in use order before the counter wraps.
    std::vector<Slot*> order;
    for (Slot& s : slots_)
      if (s.page != 0) order.push_back(&s);
    std::sort(order.begin(), order.end(), [](const Slot* a, const Slot* b) { return a->stamp < b->stamp; });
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
  const int at = find(file, page, &hit);
  Slot& s = slots_[static_cast<std::size_t>(at)];
  if (hit) {
    ++stats_.hits;
    stamp(s);
    return s.bytes.data();
  }
  if (s.page != 0 && !writeBack(s)) return nullptr;
  if (files_.lioRead(file, page, s.bytes.data()) == 0) {
    // The slot's old page is written back; drop it and keep occupied slots packed.
    forget(s);
    auto it = slots_.begin() + at;
    std::rotate(it, it + 1, slots_.begin() + occupied_ + 1);
    reindex();
    return nullptr;
  }
  ++stats_.reads;
  place(s, file, page);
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
  place(s, file, page);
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
  for (int i = 0; i < occupied_; ++i) {
    Slot& s = slots_[static_cast<std::size_t>(i)];
    s.file = -1;
    s.page = 0;
    s.changed = false;
    s.stamp = 0;
  }
  occupied_ = 0;
  where_.clear();
  counter_ = 1;
}

std::vector<int> PageCache::filesToMark() const {
  std::vector<int> files;
  for (int i = 0; i < occupied_; ++i) {
    const Slot& s = slots_[static_cast<std::size_t>(i)];
    if (!s.changed) continue;
    const FileEntry& e = files_.entry(s.file);
    if (s.page <= e.flushedSlots && !e.markDurable &&
        std::find(files.begin(), files.end(), s.file) == files.end())
      files.push_back(s.file);
  }
  return files;
}

void PageCache::discard(int file) {
  auto keep = std::stable_partition(slots_.begin(), slots_.end(),
                                    [file](const Slot& s) { return s.page != 0 && s.file != file; });
  for (auto it = keep; it != slots_.end(); ++it) {
    it->file = -1;
    it->page = 0;
    it->changed = false;
    it->stamp = 0;
  }
  occupied_ = static_cast<int>(keep - slots_.begin());
  reindex();
}

void PageCache::reindex() {
  if (!indexed()) return;
  where_.clear();
  for (int i = 0; i < occupied_; ++i) {
    const Slot& s = slots_[static_cast<std::size_t>(i)];
    where_[keyOf(s.file, s.page)] = i;
  }
}

}  // namespace orbilo::store
