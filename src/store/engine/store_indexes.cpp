// Adding and removing indexes of an open store.

#include "store_impl.h"

namespace orbilo::store {

bool StoreEngine::Impl::writeDescriptors(StoreEntry& s) {
  KeyDescriptors d;
  d.count = s.keys;
  d.keys = s.descriptors;
  d.encode(s.scratch.data(), s.dataSize);
  return files.lioWrite(s.dataFile, 1, s.scratch.data()) != 0;
}

int StoreEngine::btDelInx(int handle, int index) {
  Impl& m = *impl_;
  m.error.enter("btDelInx");
  StoreEntry* s = m.check(handle);
  if (s == nullptr) return -1;
  if (index < 0 || index >= s->keys)
    return (m.error.fail("Index number out of range (keyCount==%d)", s->keys), 0);
  if (s->keys == 1) return (m.error.fail("Cannot delete the only index!"), 0);
  FileSystem& fs = m.files.fileSystem();
  auto slot = [&](int i) -> int& { return s->indexFiles[static_cast<std::size_t>(i)]; };

  const std::string gone = m.files.entry(slot(index)).filePath;
  if (m.files.lioClose(slot(index)) != 0) m.files.forceClose(slot(index));
  (void)fs.remove(gone);  // a leftover is replaced by the rename below anyway
  const int oldKeys = s->keys--;
  for (int j = index + 1; j < oldKeys; ++j) {
    s->descriptors[static_cast<std::size_t>(j - 1)] = s->descriptors[static_cast<std::size_t>(j)];
    const std::string from = m.files.entry(slot(j)).filePath;
    const std::string to = m.fileName(s->base, j - 1);
    if (m.files.lioClose(slot(j)) != 0) {
      m.files.forceClose(slot(j));
      return (m.error.fail("flush failure"), -1);
    }
    if (!fs.rename(from, to)) return (m.error.fail("could not rename index %s", from.c_str()), -1);
    slot(j - 1) = m.files.lioOpen(to);
    if (slot(j - 1) < 0) return (m.error.fail("could not open index file %s", to.c_str()), -1);
  }
  fs.syncDirectory(splitPath(gone).first);
  if (!m.writeDescriptors(*s)) return (m.error.fail("Header write failed"), -1);
  if (s->currentIndex >= s->keys) {
    s->currentIndex = 0;
    m.clearCurrent(*s);
  }
  return 1;
}

int StoreEngine::btAddInx(int handle, int offset, int length) {
  Impl& m = *impl_;
  m.error.enter("btAddInx", false);
  StoreEntry* s = m.check(handle);
  if (s == nullptr) return -1;
  if (s->keys == kMaxKeys) return (m.error.fail("Maximum number of indices already defined"), 0);
  if (offset < 0 || length < 1 || offset + length > s->dataSize)
    return (m.error.fail("Key size is bad"), 0);
  const int k = s->keys;
  // Record 1 must hold one more descriptor.
  if (descriptorRecordSize(k + 1) > s->dataSize)
    return (m.error.fail("datasize too small. minSize==%d", descriptorRecordSize(k + 1)), 0);
  const std::string name = m.fileName(s->base, k);
  FileSystem& fs = m.files.fileSystem();
  if (m.files.lioCreate(name, length, FileKind::Index, true) != 0)
    return (m.error.fail("Could not create index '%s'", name.c_str()), 0);
  const int file = m.files.lioOpen(name);
  if (file < 0) {
    (void)fs.remove(name);
    return (m.error.fail("Could not open index '%s'", name.c_str()), -1);
  }
  s->descriptors[static_cast<std::size_t>(k)] = {static_cast<std::int16_t>(offset),
                                                 static_cast<std::int16_t>(length)};
  s->indexFiles[static_cast<std::size_t>(k)] = file;
  const std::uint32_t remembered = s->currentRecord;
  const std::uint32_t n =
      m.files.recordCount(s->indexFiles[static_cast<std::size_t>(s->currentIndex)]);
  s->keys = k + 1;
  auto undo = [&](const char* message) {
    s->keys = k;
    m.files.forceClose(file);
    (void)fs.remove(name);
    (void)m.reposition(*s, remembered);
    m.error.fail("%s", message);
    return 0;
  };
  if (m.first(*s, s->buffer.data(), true) < 0) return undo("Could not read first record");
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t r = s->currentRecord;
    if (r == 0 || m.tree.lioInsert(file, m.keyOf(*s, k, s->buffer.data()), r) != static_cast<int>(r))
      return undo("Key clash..cannot continue with build");
    if (m.stepRecord(*s, s->buffer.data(), true) < 0)
      return undo("Key clash..cannot continue with build");
  }
  if (!m.writeDescriptors(*s)) return undo("Header write failed");
  (void)m.reposition(*s, remembered);
  return 1;
}

}  // namespace orbilo::store
