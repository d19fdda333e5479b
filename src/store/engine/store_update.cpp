// Overwriting and deleting the current record. Both undo the index changes
// they made when a later step fails, so that every index keeps exactly one
// key per record.

#include <cstring>

#include "store/engine/store_impl.h"

namespace orbilo::store {

namespace {

// Indexes touched so far, in the order they were touched.
struct Touched {
  // Only the first count entries of index mean anything. add() checks no bounds, so one Touched
  // may take at most kMaxKeys adds.
  int count = 0;
  std::array<int, kMaxKeys> index{};
  void add(int i) { index[static_cast<std::size_t>(count++)] = i; }
};

}  // namespace

// The indexes change first and the data record last, so a failure before the final lioWrite leaves
// only index entries to put back.
int StoreEngine::btWrite(int handle, const std::uint8_t* rec) {
  Impl& m = *impl_;
  m.error.enter("btWrite");
  StoreEntry* s = m.checkWritable(handle);
  if (s == nullptr) return -1;
  if (s->currentRecord == 0) return m.error.fail(0, "Current record is undefined");
  if (!m.holdChange(*s)) return -1;
  const std::uint32_t cur = s->currentRecord;
  const int want = static_cast<int>(cur);
  std::array<bool, kMaxKeys> changed{};
  for (int i = 0; i < s->keys; ++i) {
    auto& fresh = m.newKeys[static_cast<std::size_t>(i)];
    auto& old = m.oldKeys[static_cast<std::size_t>(i)];
    m.keyInto(*s, i, rec, fresh);
    m.keyInto(*s, i, s->buffer.data(), old);
    // strcmp stops at the first zero byte, so keys that differ only behind it count as unchanged
    // and their index is left alone.
    changed[static_cast<std::size_t>(i)] = std::strcmp(reinterpret_cast<const char*>(fresh.data()),
                                                       reinterpret_cast<const char*>(old.data())) != 0;
  }
  auto file = [&](int i) { return s->indexFiles[static_cast<std::size_t>(i)]; };
  Touched removed, inserted;
  // New keys come out before old ones go back, each group in reverse order. If three indexes
  // change and the second insert fails, inserted holds one index and removed holds three: one new
  // key is taken out, then three old keys are restored.
  auto undo = [&] {
    for (int n = inserted.count - 1; n >= 0; --n) {
      const int i = inserted.index[static_cast<std::size_t>(n)];
      m.undoInsert(*s, i, m.newKeys[static_cast<std::size_t>(i)].data(), cur);
    }
    for (int n = removed.count - 1; n >= 0; --n) {
      const int i = removed.index[static_cast<std::size_t>(n)];
      m.undoRemove(*s, i, m.oldKeys[static_cast<std::size_t>(i)].data(), cur);
    }
  };

  for (int pos = 0; pos < s->keys; ++pos) {
    const int i = m.updateOrder(*s, pos);
    if (!changed[static_cast<std::size_t>(i)]) continue;
    // lioDelete below gets no key, so it depends on this find having just located the entry of
    // this very record, not an equal key of another.
    if (m.tree.lioFindRecord(file(i), m.oldKeys[static_cast<std::size_t>(i)].data(), cur) != want) {
      undo();
      return m.error.fail(-1, "old key returned wrong record number!");
    }
    if (m.tree.lioDelete(file(i), nullptr) != want) {
      undo();
      return m.error.fail(-1, "lioDelete failed");
    }
    // Recorded only after the delete succeeded, so undo() never restores a key that was not
    // removed.
    removed.add(i);
  }
  for (int pos = 0; pos < s->keys; ++pos) {
    const int i = m.updateOrder(*s, pos);
    if (!changed[static_cast<std::size_t>(i)]) continue;
    const auto& fresh = m.newKeys[static_cast<std::size_t>(i)];
    if (m.tree.lioInsert(file(i), fresh.data(), cur) != want) {
      undo();
      return m.error.fail(-1, "system error inserting '%s'", reinterpret_cast<const char*>(fresh.data()));
    }
    inserted.add(i);
  }
  if (m.files.lioWrite(s->dataFile, cur, rec) == 0) {
    undo();
    // The failed write may have left part of rec in the slot, so the old bytes are written over
    // it. Only if that fails too is the data file marked broken.
    if (m.files.lioWrite(s->dataFile, cur, s->buffer.data()) == 0) m.markBroken(s->dataFile);
    return m.error.fail(-1, "data write failed");
  }
  // The next btWrite or btDelete takes its old keys from this buffer, so it must follow the stored
  // record. rec must hold at least buffer.size() bytes.
  std::memcpy(s->buffer.data(), rec, s->buffer.size());
  return 1;
}

int StoreEngine::btDelete(int handle) {
  Impl& m = *impl_;
  m.error.enter("btDelete");
  StoreEntry* s = m.checkWritable(handle);
  if (s == nullptr) return -1;
  if (s->currentRecord == 0) return m.error.fail(0, "Current record is undefined");
  if (!m.holdChange(*s)) return -1;
  const std::uint32_t cur = s->currentRecord;
  const int want = static_cast<int>(cur);
  auto file = [&](int i) { return s->indexFiles[static_cast<std::size_t>(i)]; };
  // Every index is searched before any is changed, so a mismatch can return without an undo.
  for (int i = 0; i < s->keys; ++i) {
    auto& old = m.oldKeys[static_cast<std::size_t>(i)];
    m.keyInto(*s, i, s->buffer.data(), old);
    if (m.tree.lioFindRecord(file(i), old.data(), cur) != want)
      return m.error.fail(-1, "Inconsistent keys. (failed on %d)", i);
  }
  // Restores the indexes below upTo. When the delete fails at index 2, undo(2) restores 1, then 0.
  auto undo = [&](int upTo) {
    for (int i = upTo - 1; i >= 0; --i)
      m.undoRemove(*s, i, m.oldKeys[static_cast<std::size_t>(i)].data(), cur);
  };
  for (int i = 0; i < s->keys; ++i) {
    if (m.tree.lioDelete(file(i), nullptr) != want) {
      undo(i);
      return m.error.fail(-1, "lioDelete failed");
    }
  }
  if (m.files.lioFree(s->dataFile, cur) != 0) {
    undo(s->keys);
    m.markBroken(s->dataFile);  // the slot may be half-written
    return m.error.fail(-1, "could not free data record");
  }
  // The delete is done: where the position lands after it (the next key, or
  // none at the end, cleared then) is found when a call first needs it.
  s->settlePending = true;
  s->errorClears = m.error.clears();
  return 1;
}

}  // namespace orbilo::store
