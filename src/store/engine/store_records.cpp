// Adding, reading, searching, overwriting and deleting records, keeping every
// index in step with the data file and the current record with its copy.

#include <cstring>

#include "store/engine/store_impl.h"

namespace orbilo::store {

int StoreEngine::Impl::reposition(StoreEntry& s, std::uint32_t r) {
  if (r == 0) {
    clearCurrent(s);
    return 0;
  }
  if (r != s.currentRecord) {
    if (!readRecord(s, r, s.buffer.data())) {
      clearCurrent(s);
      error.fail(0, "Could not read record #%ld", static_cast<long>(r));
      return 0;
    }
    s.currentRecord = r;
  }
  const int file = s.indexFiles[static_cast<std::size_t>(s.currentIndex)];
  if (tree.lioFindRecord(file, keyOf(s, s.currentIndex, s.buffer.data()), r) == static_cast<int>(r)) return 1;
  clearCurrent(s);
  return error.fail(-1, "Could not find key for data record");
}

// Removes the key of record r from one index: positions on exactly that key
// (with duplicates, other records share the prefix) and deletes it.
bool StoreEngine::Impl::removeKey(StoreEntry& s, int index, const std::uint8_t* key, std::uint32_t r) {
  const int file = s.indexFiles[static_cast<std::size_t>(index)];
  return tree.lioFindRecord(file, key, r) == static_cast<int>(r) &&
         tree.lioDelete(file, nullptr) == static_cast<int>(r);
}

void StoreEngine::Impl::undoInsert(StoreEntry& s, int index, const std::uint8_t* key, std::uint32_t r) {
  if (!removeKey(s, index, key, r)) markBroken(s.indexFiles[static_cast<std::size_t>(index)]);
}

void StoreEngine::Impl::undoRemove(StoreEntry& s, int index, const std::uint8_t* key, std::uint32_t r) {
  const int file = s.indexFiles[static_cast<std::size_t>(index)];
  if (tree.lioInsert(file, key, r) != static_cast<int>(r)) markBroken(file);
}

int StoreEngine::btAdd(int handle, const std::uint8_t* rec) {
  Impl& m = *impl_;
  m.error.enter("btAdd");
  StoreEntry* s = m.checkWritable(handle);
  if (s == nullptr || !m.holdChange(*s)) return -1;
  const std::uint32_t remembered = s->currentRecord;
  const std::int64_t allocated = m.files.lioAlloc(s->dataFile);
  if (allocated < 0) return m.error.fail(0, "could not allocate data record");
  const auto r = static_cast<std::uint32_t>(allocated);
  if (m.files.lioWrite(s->dataFile, r, rec) == 0) {
    if (m.files.lioFree(s->dataFile, r) != 0) m.markBroken(s->dataFile);
    return m.error.fail(-1, "data write failed");
  }
  for (int pos = 0; pos < s->keys; ++pos) {
    const int index = m.updateOrder(*s, pos);
    const int file = s->indexFiles[static_cast<std::size_t>(index)];
    if (m.tree.lioInsert(file, m.keyOf(*s, index, rec), r) == static_cast<int>(r)) continue;
    for (int done = 0; done < pos; ++done) {
      const int undo = m.updateOrder(*s, done);
      KeyBytes key;
      m.keyInto(*s, undo, rec, key);
      m.undoInsert(*s, undo, key.data(), r);
    }
    if (m.files.lioFree(s->dataFile, r) != 0) m.markBroken(s->dataFile);
    // The refusal is what the caller hears; a position that cannot be found
    // again is cleared by reposition, and the next call reports it.
    (void)m.reposition(*s, remembered);
    return m.error.fail(0, "could not insert key #%d", index);
  }
  std::memcpy(s->buffer.data(), rec, s->buffer.size());
  s->currentRecord = r;
  return 1;
}

int StoreEngine::btBatchAppends(int handle, bool on) {
  Impl& m = *impl_;
  m.error.enter("btBatchAppends");
  // Gathering is no change of its own: ending a batch after an add that
  // readers kept off must not forget who kept it off.
  StoreEntry* s = m.checkWritable(handle, false);
  if (s == nullptr) return -1;
  if (!m.files.lioBatchAppends(s->dataFile, on)) return m.error.fail(-1, "data write failed");
  return 1;
}

int StoreEngine::btRead(int handle, std::uint8_t* rec) {
  Impl& m = *impl_;
  m.error.enter("btRead");
  // A position a delete left is needed only when this read keeps it.
  StoreEntry* s = m.check(handle, false, Impl::Position::Own);
  if (s == nullptr) return -1;
  const int file = s->indexFiles[static_cast<std::size_t>(s->currentIndex)];
  const int r = m.tree.lioFind(file, m.keyOf(*s, s->currentIndex, rec));
  // Settles a delete's position and searches again, so that the index's
  // position is the one this search leaves, as if settled before it.
  const auto settleFirst = [&] {
    if (!s->settlePending) return;
    m.settle(*s);
    (void)m.tree.lioFind(file, m.keyOf(*s, s->currentIndex, rec));  // the same answer as r
  };
  if (r == 0) {
    const KeyBytes searched = m.keyBuffer;
    settleFirst();
    // "Not found" is the answer; a lost position is cleared (see btAdd).
    (void)m.reposition(*s, s->currentRecord);
    return m.error.fail(0, "key '%s' not found.", reinterpret_cast<const char*>(searched.data()));
  }
  if (!m.readRecord(*s, r, s->scratch.data())) {
    settleFirst();
    return m.error.fail(-1, "lioRead failed");
  }
  s->settlePending = false;
  std::memcpy(rec, s->scratch.data(), s->scratch.size());
  std::memcpy(s->buffer.data(), rec, s->buffer.size());
  s->currentRecord = static_cast<std::uint32_t>(r);
  return 1;
}

int StoreEngine::Impl::findAtLeast(StoreEntry& s, std::uint8_t* rec) {
  const int file = s.indexFiles[static_cast<std::size_t>(s.currentIndex)];
  const std::uint8_t* key = keyOf(s, s.currentIndex, rec);
  clearCurrent(s);
  KeyBytes out{};
  const int r = tree.lioFindAtLeast(file, key, out.data());
  if (r == 0) return error.fail(0, "Search partial failed (?\?)");
  if (!readRecord(s, r, s.scratch.data())) return error.fail(-1, "lioRead failed");
  std::memcpy(rec, s.scratch.data(), s.scratch.size());
  std::memcpy(s.buffer.data(), rec, s.buffer.size());
  s.currentRecord = static_cast<std::uint32_t>(r);
  return 1;
}

int StoreEngine::btFind(int handle, std::uint8_t* rec) {
  Impl& m = *impl_;
  m.error.enter("btFind");
  // The search gives the position anew: a delete's is never needed.
  StoreEntry* s = m.check(handle, false, Impl::Position::Own);
  if (s == nullptr) return -1;
  s->settlePending = false;
  return m.findAtLeast(*s, rec);
}

}  // namespace orbilo::store
