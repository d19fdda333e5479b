// Adding and removing indexes of an open store.

#include "store/engine/store_impl.h"

namespace orbilo::store {

bool StoreEngine::Impl::writeDescriptors(StoreEntry& s) {
  KeyDescriptors d;
  d.count = s.keys;
  d.keys = s.descriptors;
  d.encode(s.scratch.data(), s.dataSize);
  return files.lioWrite(s.dataFile, 1, s.scratch.data()) != 0;
}

// Removing index k renames the files of the later indexes down by one and
// rewrites record 1. Everything that can fail without changing anything goes
// first: each index is flushed (closing it then writes nothing) and the data
// file's open mark is made durable, so that whatever stops the renaming
// leaves a store that is refused at open and rebuilt by btRepair from its
// records. A failure after the first file is gone cannot be undone in memory
// either; the store then refuses everything but btClose.
int StoreEngine::btDelInx(int handle, int index) {
  Impl& m = *impl_;
  m.error.enter("btDelInx");
  StoreEntry* s = m.checkWritable(handle);
  if (s == nullptr) return -1;
  if (index < 0 || index >= s->keys)
    return m.error.fail(0, "Index number out of range (keyCount==%d)", s->keys);
  if (s->keys == 1) return m.error.fail(0, "Cannot delete the only index!");
  FileSystem& fs = m.files.fileSystem();
  auto slot = [&](int i) -> int& { return s->indexFiles[static_cast<std::size_t>(i)]; };
  for (int i = 0; i < s->keys; ++i)
    if (m.files.lioFlush(slot(i)) != 0) return m.error.fail(-1, "flush failure");
  if (!m.files.lioMarkChanged(s->dataFile)) return m.error.fail(-1, "Header write failed");

  const int oldKeys = s->keys;
  auto abandon = [&](const char* message, const std::string& name) {
    for (int i = 0; i < oldKeys; ++i) {
      if (slot(i) >= 0) m.files.forceClose(slot(i));
      slot(i) = -1;
    }
    m.markBroken(s->dataFile);
    s->unusable = true;
    return m.error.fail(-1, "%s%s", message, name.c_str());
  };
  const std::string gone = m.files.entry(slot(index)).filePath;
  const bool closed = m.files.lioClose(slot(index)) == 0;
  if (!closed) m.files.forceClose(slot(index));
  slot(index) = -1;
  if (!closed) return abandon("flush failure", "");
  (void)fs.remove(gone);  // a leftover is replaced by the rename below anyway
  for (int j = index + 1; j < oldKeys; ++j) {
    s->descriptors[static_cast<std::size_t>(j - 1)] = s->descriptors[static_cast<std::size_t>(j)];
    const std::string from = m.files.entry(slot(j)).filePath;
    const std::string to = m.fileName(s->base, j - 1);
    if (m.files.lioClose(slot(j)) != 0) return abandon("flush failure", "");
    slot(j) = -1;
    if (!fs.rename(from, to)) return abandon("could not rename index ", from);
    slot(j - 1) = m.files.lioOpen(to);
    if (slot(j - 1) < 0) return abandon("could not open index file ", to);
    m.files.coverBy(slot(j - 1), s->dataFile);
  }
  s->keys = oldKeys - 1;
  fs.syncDirectory(splitPath(gone).first);
  if (s->currentIndex >= s->keys) {
    s->currentIndex = 0;
    m.clearCurrent(*s);
  }
  if (!m.writeDescriptors(*s)) {
    // Record 1 still names the removed index: never declare it clean.
    m.markBroken(s->dataFile);
    return m.error.fail(-1, "Header write failed");
  }
  return 1;
}

int StoreEngine::btAddInx(int handle, int offset, int length) {
  Impl& m = *impl_;
  m.settleAll();  // before a call that keeps the error text
  m.error.enter("btAddInx", false);
  StoreEntry* s = m.checkWritable(handle);
  if (s == nullptr) return -1;
  if (s->keys == kMaxKeys) return m.error.fail(0, "Maximum number of indices already defined");
  if (offset < 0 || length < 1 || offset + length > s->dataSize) return m.error.fail(0, "Key size is bad");
  const int k = s->keys;
  // Record 1 must hold one more descriptor.
  if (descriptorRecordSize(k + 1) > s->dataSize)
    return m.error.fail(0, "datasize too small. minSize==%d", descriptorRecordSize(k + 1));
  // Before the build: its undo could not write record 1 back either.
  if (!m.holdChange(*s)) return -1;
  const std::string name = m.fileName(s->base, k);
  FileSystem& fs = m.files.fileSystem();
  // The duplicates flag is the store's, as index 0 has it: an index of its
  // own mind would take equal keys that the others refuse.
  const bool duplicates = m.files.entry(s->indexFiles[0]).duplicates;
  if (m.files.lioCreate(name, length, FileKind::Index, duplicates) != 0)
    return m.error.fail(0, "Could not create index '%s'", name.c_str());
  const int file = m.files.lioOpen(name);
  if (file < 0) {
    (void)fs.remove(name);  // as in undo below: a leftover is no part of the store
    return m.error.fail(-1, "Could not open index '%s'", name.c_str());
  }
  m.files.coverBy(file, s->dataFile);
  s->descriptors[static_cast<std::size_t>(k)] = {static_cast<std::int16_t>(offset),
                                                 static_cast<std::int16_t>(length)};
  s->indexFiles[static_cast<std::size_t>(k)] = file;
  const std::uint32_t remembered = s->currentRecord;
  const std::uint32_t n = m.files.recordCount(s->indexFiles[static_cast<std::size_t>(s->currentIndex)]);
  s->keys = k + 1;
  auto undo = [&](const char* message) {
    s->keys = k;
    m.files.forceClose(file);
    s->indexFiles[static_cast<std::size_t>(k)] = -1;
    // Record 1 does not name the new file, so a leftover is no part of the
    // store; it only makes the next btAddInx of this number fail to create.
    (void)fs.remove(name);
    // A lost position is cleared (see btAdd).
    (void)m.reposition(*s, remembered);
    return m.error.fail(0, "%s", message);
  };
  if (m.first(*s, s->buffer.data(), true) < 0) return undo("Could not read first record");
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t r = s->currentRecord;
    if (r == 0 || m.tree.lioInsert(file, m.keyOf(*s, k, s->buffer.data()), r) != static_cast<int>(r))
      return undo("Key clash..cannot continue with build");
    if (m.stepRecord(*s, s->buffer.data(), true) < 0) return undo("Key clash..cannot continue with build");
  }
  if (!m.writeDescriptors(*s)) {
    // A torn record 1 would name an index that is gone: put the old one back,
    // and if that fails too, keep the data file from being declared clean.
    undo("Header write failed");
    if (!m.writeDescriptors(*s)) m.markBroken(s->dataFile);
    return 0;
  }
  // The index is added; a lost position is cleared (see btAdd).
  (void)m.reposition(*s, remembered);
  return 1;
}

}  // namespace orbilo::store
