#include "store/engine/page_cache.h"

#include <algorithm>
#include <cstring>

#include "store/engine/file_layer.h"
#ifdef ORBILO_CHECK_INVARIANTS
#include "store/engine/page_cache_check.h"
#endif

namespace orbilo::store {

namespace {

// Longest run flushCache writes with one call: bounds the run buffer.
constexpr std::size_t kMaxRunPages = 64;

}  // namespace

#ifdef ORBILO_CHECK_INVARIANTS
// Checks the invariants and the call's step when the public call returns.
#define CHECKED_CALL(call, ...) const CallCheck callCheck(*this, CallCheck::Call::call, __VA_ARGS__)
#else
#define CHECKED_CALL(call, ...)
#endif

PageCache::PageCache(FileLayer& files, int slotCount)
    : files_(files), capacity_(static_cast<std::size_t>(std::max(1, slotCount))) {}

int PageCache::lookup(int file, std::uint32_t page) const {
  if (indexed()) {
    return where_.find(PageSlotIndex::keyOf(file, page));
  }
  for (int at = newest_; at >= 0; at = slots_[static_cast<std::size_t>(at)].older) {
    const Slot& s = slots_[static_cast<std::size_t>(at)];
    if (s.file == file && s.page == page) return at;
  }
  return -1;
}

int PageCache::victim() {
  // After a failed read the new slot is still on the empty stack, so the next miss reuses it
  // instead of growing slots_.
  if (empties_.empty() && slots_.size() < capacity_) {
    // A new slot, on the empty stack until place() takes it.
    slots_.emplace_back().bytes.assign(kMaxPageSize, 0);
    empties_.push_back(static_cast<int>(slots_.size()) - 1);
  }
  // capacity_ is at least 1, so with no empty slot left the use list is not empty and oldest_ is
  // valid.
  return empties_.empty() ? oldest_ : empties_.back();
}

void PageCache::unlink(int at) {
  Slot& s = slots_[static_cast<std::size_t>(at)];
  if (s.newer >= 0)
    slots_[static_cast<std::size_t>(s.newer)].older = s.older;
  else
    newest_ = s.older;
  if (s.older >= 0)
    slots_[static_cast<std::size_t>(s.older)].newer = s.newer;
  else
    oldest_ = s.newer;
  s.newer = s.older = -1;
}

void PageCache::pushNewest(int at) {
  Slot& s = slots_[static_cast<std::size_t>(at)];
  s.newer = -1;
  s.older = newest_;
  if (newest_ >= 0) slots_[static_cast<std::size_t>(newest_)].newer = at;
  newest_ = at;
  if (oldest_ < 0) oldest_ = at;
}

void PageCache::touch(int at) {
  Slot& s = slots_[static_cast<std::size_t>(at)];
  // Counted even when the slot stays where it is, since movedAt measures age in hand-outs. With
  // capacity 64, a slot moved at hand-out 100 stays put up to 115 and moves again at 116. The
  // unsigned difference survives the wrap: from 4294967295 to 2 is 3.
  const std::uint32_t now = handOuts_++;
  // Moving a slot costs writes to three scattered slots; in a large cache a
  // slot moved to the front lately is still far from the end.
  if (at == newest_ || (indexed() && now - s.movedAt < capacity_ / 4)) return;
  unlink(at);
  pushNewest(at);
  s.movedAt = now;
}

void PageCache::place(int at, int file, std::uint32_t page) {
  Slot& s = slots_[static_cast<std::size_t>(at)];
  if (s.page == 0) {
    empties_.pop_back();  // victim() handed out the top of the stack
    ++occupied_;
  } else {
    // The old key must leave the index before file and page are overwritten, or it would still
    // lead to this slot.
    unlink(at);
    if (indexed()) where_.erase(PageSlotIndex::keyOf(s.file, s.page));
  }
  s.file = file;
  s.page = page;
  if (indexed()) where_.insert(PageSlotIndex::keyOf(file, page), at);
  pushNewest(at);
  s.movedAt = handOuts_++;
}

void PageCache::forget(int at) {
  Slot& s = slots_[static_cast<std::size_t>(at)];
  // A slot that was empty before a failed read is still on the empty stack; pushing it again would
  // hand it out for two pages.
  if (s.page == 0) return;
  unlink(at);
  if (indexed()) where_.erase(PageSlotIndex::keyOf(s.file, s.page));
  --occupied_;
  s.file = -1;
  s.page = 0;
  s.changed = false;
  empties_.push_back(at);
}

bool PageCache::writeBack(Slot& slot) {
  if (!slot.changed) return true;
  // On failure the flag stays set and the callers give up the eviction, so the slot keeps the only
  // current copy.
  if (files_.lioWrite(slot.file, slot.page, slot.bytes.data()) == 0) return false;
  slot.changed = false;
  ++stats_.writes;
  ++stats_.writeCalls;
  return true;
}

int PageCache::reusableSlot() {
  const int at = victim();
  if (slots_[static_cast<std::size_t>(at)].page == 0 || writeBack(slots_[static_cast<std::size_t>(at)]))
    return at;
  // The victim holds the only copy of its page and stays. Refusing the page
  // instead would end a B-tree change between its pages (a split written
  // without the parent that names it), losing keys in memory; so the page
  // gets a slot beyond the capacity, given up again when the cache is
  // emptied. The failed write is what the flush reports.
  slots_.emplace_back().bytes.assign(kMaxPageSize, 0);
  empties_.push_back(static_cast<int>(slots_.size()) - 1);
  overCapacity_ = true;
  return empties_.back();
}

std::uint8_t* PageCache::acquireRead(int file, std::uint32_t page) {
  CHECKED_CALL(Read, file, page);
  const int found = lookup(file, page);
  if (found >= 0) {
    ++stats_.hits;
    touch(found);
    return slots_[static_cast<std::size_t>(found)].bytes.data();
  }
  const int at = reusableSlot();
  Slot& s = slots_[static_cast<std::size_t>(at)];
  if (files_.lioRead(file, page, s.bytes.data()) == 0) {
    forget(at);  // its old page, if any, is written back
    return nullptr;
  }
  ++stats_.reads;
  place(at, file, page);
  s.changed = false;
  return s.bytes.data();
}

std::uint8_t* PageCache::acquireWrite(int file, std::uint32_t page) {
  CHECKED_CALL(Write, file, page);
  int at = lookup(file, page);
  if (at >= 0) {
    touch(at);
  } else {
    at = reusableSlot();
    place(at, file, page);
  }
  // On a hit the old content is replaced, never written back.
  Slot& s = slots_[static_cast<std::size_t>(at)];
  s.changed = true;
  return s.bytes.data();
}

bool PageCache::writeRun(const std::vector<int>& run) {
  const Slot& first = slots_[static_cast<std::size_t>(run.front())];
  const std::uint8_t* bytes = first.bytes.data();
  // A single page goes out straight from its slot; only longer runs need copying side by side.
  if (run.size() > 1) {
    const auto pageSize = static_cast<std::size_t>(files_.slotSize(first.file));
    runBuffer_.resize(pageSize * run.size());
    for (std::size_t i = 0; i < run.size(); ++i)
      std::memcpy(runBuffer_.data() + i * pageSize, slots_[static_cast<std::size_t>(run[i])].bytes.data(),
                  pageSize);
    bytes = runBuffer_.data();
  }
  if (!files_.lioWriteRun(first.file, first.page, static_cast<std::uint32_t>(run.size()), bytes))
    return false;
  for (int at : run) slots_[static_cast<std::size_t>(at)].changed = false;
  stats_.writes += run.size();
  ++stats_.writeCalls;
  return true;
}

int PageCache::flushCache() {
  CHECKED_CALL(Flush, -1);
  ++stats_.flushes;
  std::vector<int> changed;
  for (int at = newest_; at >= 0; at = slots_[static_cast<std::size_t>(at)].older)
    if (slots_[static_cast<std::size_t>(at)].changed) changed.push_back(at);
  std::sort(changed.begin(), changed.end(), [this](int a, int b) {
    const Slot& x = slots_[static_cast<std::size_t>(a)];
    const Slot& y = slots_[static_cast<std::size_t>(b)];
    return x.file != y.file ? x.file < y.file : x.page < y.page;
  });
  std::vector<int> run;
  for (std::size_t i = 0; i < changed.size(); ++i) {
    run.push_back(changed[i]);
    const Slot& s = slots_[static_cast<std::size_t>(changed[i])];
    const bool last = i + 1 == changed.size();
    const Slot* next = last ? nullptr : &slots_[static_cast<std::size_t>(changed[i + 1])];
    if (!last && next->file == s.file && next->page == s.page + 1 && run.size() < kMaxRunPages) continue;
    if (!writeRun(run)) return -1;
    run.clear();
  }
  empty();
  return 0;
}

void PageCache::empty() {
  // A few pages leave the index one by one; many are cleared at once.
  const bool eraseEach = indexed() && occupied_ < static_cast<int>(slots_.size()) / 8;
  // (slots_ holds only the slots used so far.)
  if (indexed() && !eraseEach) where_.clear();
  for (int at = newest_; at >= 0;) {
    Slot& s = slots_[static_cast<std::size_t>(at)];
    at = s.older;
    if (eraseEach) where_.erase(PageSlotIndex::keyOf(s.file, s.page));
    s.file = -1;
    s.page = 0;
    s.changed = false;
    s.newer = s.older = -1;
  }
  newest_ = oldest_ = -1;
  occupied_ = 0;
  empties_.clear();
  if (slots_.size() > capacity_) slots_.resize(capacity_);  // the slots a failed write-back added
  overCapacity_ = false;
  for (int at = static_cast<int>(slots_.size()) - 1; at >= 0; --at) empties_.push_back(at);
}

std::vector<int> PageCache::filesToMark() const { return changedFiles(true); }

std::vector<int> PageCache::changedFiles(bool inPlaceUnmarked) const {
  std::vector<int> files;
  for (int at = newest_; at >= 0; at = slots_[static_cast<std::size_t>(at)].older) {
    const Slot& s = slots_[static_cast<std::size_t>(at)];
    if (!s.changed) continue;
    const FileEntry& e = files_.entry(s.file);
    if ((!inPlaceUnmarked || (s.page <= e.flushedSlots && !e.markDurable)) &&
        std::find(files.begin(), files.end(), s.file) == files.end())
      files.push_back(s.file);
  }
  return files;
}

void PageCache::discard(int file) {
  CHECKED_CALL(Discard, file);
  for (int at = newest_; at >= 0;) {
    const int older = slots_[static_cast<std::size_t>(at)].older;
    if (slots_[static_cast<std::size_t>(at)].file == file) forget(at);
    at = older;
  }
}

}  // namespace orbilo::store
