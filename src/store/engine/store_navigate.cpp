// Walking a store in the order of its current index, choosing that index,
// and the consistency count.

#include <cstring>

#include "store/engine/store_impl.h"

namespace orbilo::store {

// Turns the answer of a tree search into the current record: r is the record number, 0 means no
// key was found. The record goes through scratch first, so a failed read leaves the caller's rec,
// the store's buffer and currentRecord as they were.
int StoreEngine::Impl::takeFound(StoreEntry& s, int r, std::uint8_t* rec) {
  // A failing index (r < 0) is an error, not an empty store.
  if (r <= 0) return error.fail(r < 0 ? -1 : 0, "Search operation failed");
  if (!readRecord(s, r, s.scratch.data()))
    return error.fail(-1, "read failed on record #%ld\n", static_cast<long>(r));
  std::memcpy(rec, s.scratch.data(), s.scratch.size());
  std::memcpy(s.buffer.data(), rec, s.buffer.size());
  s.currentRecord = static_cast<std::uint32_t>(r);
  return 1;
}

// The status is set before the search, so it reads start or end even when the index holds no key.
int StoreEngine::Impl::first(StoreEntry& s, std::uint8_t* rec, bool fromStart) {
  status = fromStart ? kStatusStart : kStatusEnd;
  const int file = s.indexFiles[static_cast<std::size_t>(s.currentIndex)];
  KeyBytes out{};
  const int r = fromStart ? tree.lioFirst(file, out.data()) : tree.lioLast(file, out.data());
  return takeFound(s, r, rec);
}

int StoreEngine::Impl::stepRecord(StoreEntry& s, std::uint8_t* rec, bool forward) {
  // Without a current record there is nothing to step from, so both directions begin at the first
  // key, btPrev included.
  if (s.currentRecord == 0) return first(s, rec, true);
  const int file = s.indexFiles[static_cast<std::size_t>(s.currentIndex)];
  KeyBytes out{};
  const int r = forward ? tree.lioNext(file, out.data()) : tree.lioPrev(file, out.data());
  // Getting the current record's own number back is taken as having reached the end. If record 7
  // is current and lioNext answers 7, status becomes kStatusEnd, and takeFound reads record 7
  // again and returns 1; callers must look at status to stop a walk.
  if (r == static_cast<int>(s.currentRecord))
    status = forward ? kStatusEnd : kStatusStart;
  else
    status = kStatusMoved;
  return takeFound(s, r, rec);
}

int StoreEngine::btStart(int handle, std::uint8_t* rec) {
  impl_->error.enter("btStart");
  StoreEntry* s = impl_->check(handle);
  return s == nullptr ? -1 : impl_->first(*s, rec, true);
}

int StoreEngine::btEnd(int handle, std::uint8_t* rec) {
  impl_->error.enter("btEnd");
  StoreEntry* s = impl_->check(handle);
  return s == nullptr ? -1 : impl_->first(*s, rec, false);
}

int StoreEngine::btNext(int handle, std::uint8_t* rec) {
  impl_->error.enter("btNext");
  StoreEntry* s = impl_->check(handle);
  return s == nullptr ? -1 : impl_->stepRecord(*s, rec, true);
}

int StoreEngine::btPrev(int handle, std::uint8_t* rec) {
  impl_->error.enter("btPrev");
  StoreEntry* s = impl_->check(handle);
  return s == nullptr ? -1 : impl_->stepRecord(*s, rec, false);
}

int StoreEngine::btSelect(int handle, int index) {
  Impl& m = *impl_;
  m.error.enter("btSelect");
  StoreEntry* s = m.check(handle);
  if (s == nullptr) return -1;
  if (index < 0 || index >= s->keys)
    return m.error.fail(0, "key given is out of range (0 <= keyNum < %d", s->keys);
  // Must precede reposition, which builds the search key for currentIndex. With no current record
  // the index is still switched, but the result is 0.
  s->currentIndex = index;
  return m.reposition(*s, s->currentRecord);
}

std::int32_t StoreEngine::btCount(int handle) {
  Impl& m = *impl_;
  m.settleAll();  // before a call that keeps the error text
  m.error.enter("btSync", false);
  StoreEntry* s = m.check(handle);
  if (s == nullptr) return -1;
  const std::uint32_t n = m.files.recordCount(s->indexFiles[0]);
  for (int i = 1; i < s->keys; ++i)
    if (m.files.recordCount(s->indexFiles[static_cast<std::size_t>(i)]) != n)
      return m.error.fail(-1, "Indices out of sync");
  // The data file counts one slot more than there are records, as record 1 holds the key
  // descriptors: 40 records give 40 keys per index and a count of 41 here.
  if (m.files.recordCount(s->dataFile) != n + 1) return m.error.fail(-1, "Data file out of sync");
  return static_cast<std::int32_t>(n);
}

}  // namespace orbilo::store
