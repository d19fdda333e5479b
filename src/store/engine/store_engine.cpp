// The engine object, the handle check and the helpers shared by the store
// operations.

#include <cstdio>
#include <cstring>

#include "store/engine/page_cache.h"
#include "store/engine/store_impl.h"

namespace orbilo::store {

// Owns the engine's lifetime and turns the caller's handles into store entries, with the small
// key, name and record helpers the store operations share. Handles count from 1 and the store
// table from 0, so handle h lives in stores[h - 1]. A search for the position after a delete can
// be left pending on an entry. It is run by check, btError or currentRecord, whichever first needs
// its outcome.
StoreEngine::Impl::Impl(FileSystem* fs, int cacheSlots)
    : ownFileSystem(fs == nullptr ? std::make_unique<PosixFileSystem>() : nullptr),
      files(fs == nullptr ? *ownFileSystem : *fs, cacheSlots),
      tree(files) {}

StoreEngine::StoreEngine() : StoreEngine(kDefaultCacheSlots) {}
// The null pointer makes Impl create and own a PosixFileSystem; the overload below borrows the
// caller's instead.
StoreEngine::StoreEngine(int cacheSlots) : impl_(std::make_unique<Impl>(nullptr, cacheSlots)) {}
StoreEngine::StoreEngine(FileSystem& fileSystem, int cacheSlots)
    : impl_(std::make_unique<Impl>(&fileSystem, cacheSlots)) {}

StoreEngine::~StoreEngine() {
  // Closing flushes: whatever the program forgot to close still reaches disk.
  for (int h = 1; h <= kMaxStores; ++h)
    // Nobody is left to hear a failure; a store whose flush fails keeps its
    // open mark, and the next open asks for a repair.
    if (impl_->stores[static_cast<std::size_t>(h - 1)].inUse) (void)btClose(h);
}

StoreEntry* StoreEngine::Impl::check(int handle, bool closing, Position position) {
  if (handle < 1 || handle > kMaxStores) {
    error.fail(0, "fd out of range (%d)", handle - 1);
    return nullptr;
  }
  StoreEntry& s = stores[static_cast<std::size_t>(handle - 1)];
  if (!s.inUse) {
    error.fail(0, "bad fd given (%d)", handle);
    return nullptr;
  }
  // Closing must still get through here, as it is the way to free the handle of an unusable store.
  if (s.unusable && !closing) {
    error.fail(0, "store unusable after a failed index change (%d)", handle);
    return nullptr;
  }
  if (!closing && position == Position::Settled) settle(s);
  return &s;
}

void StoreEngine::Impl::settle(StoreEntry& s) {
  if (!s.settlePending) return;
  // Cleared before the search, so a search that fails is not run again by the next call.
  s.settlePending = false;
  // The search runs as the delete's last step did; only its text is
  // handled apart, since the call under way has entered since.
  const ErrorText outer = error;
  error.enter("btDelete");
  // Where the position lands is no failure of the delete (see btDelete).
  (void)findAtLeast(s, s.buffer.data());
  // Copied out first because restoring outer overwrites it. Restoring also brings back outer's
  // clear count, so the test below sees only clears made outside this search: if none came since
  // the count kept in errorClears, the search's text becomes the visible one, otherwise outer
  // stays.
  std::string text = error.text();
  error = outer;
  if (error.clears() == s.errorClears) error.replaceText(std::move(text));
}

void StoreEngine::Impl::settleAll() {
  for (StoreEntry& s : stores)
    if (s.inUse) settle(s);
}

StoreEntry* StoreEngine::Impl::checkWritable(int handle, bool newChange) {
  // Runs before the handle is checked, so even a refused call starts with a fresh held-off state.
  if (newChange) files.beginNewChange();
  StoreEntry* s = check(handle);
  if (s != nullptr && s->readOnly) {
    error.fail(0, "store opened read-only (%d)", handle);
    return nullptr;
  }
  return s;
}

// Must come before any change in memory: on false the caller can simply return, and the same call
// can succeed once the readers have closed.
bool StoreEngine::Impl::holdChange(StoreEntry& s) {
  if (files.lioHoldChange(s.dataFile)) return true;
  error.fail(-1, "readers hold the store; nothing changed");
  return false;
}

void StoreEngine::Impl::keyInto(const StoreEntry& s, int index, const std::uint8_t* rec,
                                KeyBytes& out) const {
  const KeyDescriptor& d = s.descriptors[static_cast<std::size_t>(index)];
  // Zeroing the whole buffer keeps bytes of an earlier, longer key out of the tail. With offset 4
  // and length 3, record bytes 4 to 6 land in 0 to 2 and the rest stays zero.
  out.fill(0);
  std::memcpy(out.data(), rec + d.offset, static_cast<std::size_t>(d.length));
}

// The result points into the one shared keyBuffer, so the next call overwrites it; use keyInto to
// hold two keys at once.
const std::uint8_t* StoreEngine::Impl::keyOf(const StoreEntry& s, int index, const std::uint8_t* rec) {
  keyInto(s, index, rec, keyBuffer);
  return keyBuffer.data();
}

// Visits each index once with the current one last: with 4 keys and current index 1, positions 0,
// 1, 2, 3 give indexes 0, 2, 3, 1.
int StoreEngine::Impl::updateOrder(const StoreEntry& s, int position) const {
  if (position == s.keys - 1) return s.currentIndex;
  return position < s.currentIndex ? position : position + 1;
}

std::string StoreEngine::Impl::fileName(const std::string& base, int index) const {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".nx%d", index);
  return base + suffix;
}

void StoreEngine::Impl::clearCurrent(StoreEntry& s) {
  s.currentRecord = 0;
  std::fill(s.buffer.begin(), s.buffer.end(), 0);
}

bool StoreEngine::Impl::readRecord(StoreEntry& s, std::int64_t r, std::uint8_t* into) {
  // Record 1 describes the keys; an index naming it (or nothing) is damaged.
  if (r < 2) return false;
  return files.lioRead(s.dataFile, static_cast<std::uint32_t>(r), into) != 0;
}

const std::string& StoreEngine::btError() const {
  // A pending search may still change the text, so it has to finish before the text is handed out.
  impl_->settleAll();
  return impl_->error.text();
}

std::int16_t StoreEngine::btStatus() const { return impl_->status; }

int StoreEngine::dataSize(int handle) const {
  if (handle < 1 || handle > kMaxStores) return -1;
  const StoreEntry& s = impl_->stores[static_cast<std::size_t>(handle - 1)];
  return s.inUse ? s.dataSize : -1;
}

int StoreEngine::keyCount(int handle) const {
  if (handle < 1 || handle > kMaxStores) return -1;
  const StoreEntry& s = impl_->stores[static_cast<std::size_t>(handle - 1)];
  return s.inUse ? s.keys : -1;
}

KeyDescriptor StoreEngine::keyDescriptor(int handle, int index) const {
  // A bad handle gives a count of -1, which is below any valid index, so this one test covers it
  // too.
  if (keyCount(handle) <= index || index < 0) return {-1, -1};
  return impl_->stores[static_cast<std::size_t>(handle - 1)].descriptors[static_cast<std::size_t>(index)];
}

std::int32_t StoreEngine::currentRecord(int handle) const {
  if (keyCount(handle) < 0) return -1;
  StoreEntry& s = impl_->stores[static_cast<std::size_t>(handle - 1)];
  // After a delete the record number is not final until the pending search has run.
  impl_->settle(s);
  return static_cast<std::int32_t>(s.currentRecord);
}

bool StoreEngine::allowsDuplicates(int handle) const {
  if (keyCount(handle) < 0) return false;
  const int file = impl_->stores[static_cast<std::size_t>(handle - 1)].indexFiles[0];
  return file >= 0 && impl_->files.entry(file).duplicates;
}

int StoreEngine::currentIndex(int handle) const {
  if (keyCount(handle) < 0) return -1;
  return impl_->stores[static_cast<std::size_t>(handle - 1)].currentIndex;
}

CacheStats StoreEngine::cacheStats() const { return impl_->files.cache().stats(); }

}  // namespace orbilo::store
