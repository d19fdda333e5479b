// Making, opening, flushing and closing whole stores.

#include <algorithm>
#include <vector>

#include "store/engine/store_impl.h"

namespace orbilo::store {

int StoreEngine::btCreate(const std::string& base, int dataSize, const std::int16_t* keys, bool duplicates) {
  Impl& m = *impl_;
  m.error.enter("btCreate");
  int k = 0;
  while (keys != nullptr && k < 0x7FFF && keys[2 * k] >= 0) ++k;
  if (k < 1 || k > kMaxKeys) return (m.error.fail("bad number of indices (%d)", k), -1);
  if (dataSize < descriptorRecordSize(k))
    return (m.error.fail("datasize too small. minSize==%d", descriptorRecordSize(k)), -1);
  // The header holds the record size in 16 bits.
  if (dataSize > 0xFFFF) return (m.error.fail("datasize too large. maxSize==%d", 0xFFFF), -1);

  const std::string dataName = base + ".dt";
  if (m.files.lioCreate(dataName, dataSize, FileKind::Data, false) != 0)
    return (m.error.fail("could not create %s (already exists?)", dataName.c_str()), 0);

  KeyDescriptors d;
  d.count = k;
  for (int i = 0; i < k; ++i) {
    const int offset = keys[2 * i];
    const int length = keys[2 * i + 1];
    if (length < 1 || length > kMaxKeyLength)
      return (m.error.fail("bad keysize for index %d of %d", i, length), -1);
    // A key field beyond the record would be read from outside every record.
    if (offset + length > dataSize) return (m.error.fail("bad key offset for index %d of %d", i, offset), -1);
    d.keys[static_cast<std::size_t>(i)] = {static_cast<std::int16_t>(offset),
                                           static_cast<std::int16_t>(length)};
    const std::string indexName = m.fileName(base, i);
    if (m.files.lioCreate(indexName, length, FileKind::Index, duplicates) != 0)
      return (m.error.fail("could not create index %s", indexName.c_str()), -1);
  }

  const int data = m.files.lioOpen(dataName);
  if (data < 0) return (m.error.fail("could not open data file for index data update"), -1);
  if (m.files.lioAlloc(data) != 1) {
    m.files.forceClose(data);
    return (m.error.fail("could not allocate HEADER"), -1);
  }
  std::vector<std::uint8_t> record(static_cast<std::size_t>(dataSize));
  d.encode(record.data(), dataSize);
  if (m.files.lioWrite(data, 1, record.data()) == 0) {
    m.files.forceClose(data);
    return (m.error.fail("Header write failed"), -1);
  }
  if (m.files.lioClose(data) != 0) {
    m.files.forceClose(data);
    return (m.error.fail("Header write failed"), -1);
  }
  m.files.fileSystem().syncDirectory(splitPath(dataName).first);
  return 1;
}

int StoreEngine::btOpen(const std::string& base) {
  Impl& m = *impl_;
  m.error.enter("btOpen");
  auto slot = std::find_if(m.stores.begin(), m.stores.end(), [](const StoreEntry& s) { return !s.inUse; });
  if (slot == m.stores.end()) return (m.error.fail("fsys[] full!"), 0);

  const std::string dataName = base + ".dt";
  const int data = m.files.lioOpen(dataName);
  if (data < 0) {
    if (m.files.lastOpenFailure() == OpenFailure::Damaged)
      return (m.error.fail("damaged data file header (%s)", dataName.c_str()), -1);
    return (m.error.fail("could not open data file (%s)", dataName.c_str()), 0);
  }
  FileEntry& de = m.files.entry(data);
  std::vector<std::uint8_t> record(static_cast<std::size_t>(de.slotSize));
  if (de.kind != FileKind::Data || m.files.lioRead(data, 1, record.data()) == 0) {
    m.files.forceClose(data);
    return (m.error.fail("could not read header record (improper btCreate?\?)"), -1);
  }
  KeyDescriptors d;
  if (!d.decode(record.data(), de.slotSize)) {
    m.files.forceClose(data);
    return (m.error.fail("damaged key descriptor record (%s)", dataName.c_str()), -1);
  }

  StoreEntry& s = *slot;
  s = StoreEntry{};
  for (int i = 0; i < d.count; ++i) {
    const std::string indexName = m.fileName(base, i);
    const int file = m.files.lioOpen(indexName);
    bool ok = file >= 0;
    if (ok) {
      const FileEntry& ie = m.files.entry(file);
      const int expected = d.keys[static_cast<std::size_t>(i)].length + (ie.duplicates ? 3 : 0);
      ok = ie.kind == FileKind::Index && ie.keyLength == expected;
      if (!ok) m.files.forceClose(file);
    }
    if (!ok) {
      for (int j = 0; j < i; ++j) m.files.forceClose(s.indexFiles[static_cast<std::size_t>(j)]);
      m.files.forceClose(data);
      return (m.error.fail("could not open index file %s", indexName.c_str()), -1);
    }
    s.indexFiles[static_cast<std::size_t>(i)] = file;
  }
  s.inUse = true;
  s.base = base;
  s.dataFile = data;
  s.dataSize = de.slotSize;
  s.keys = d.count;
  s.descriptors = d.keys;
  s.buffer.assign(static_cast<std::size_t>(s.dataSize), 0);
  s.scratch.assign(static_cast<std::size_t>(s.dataSize), 0);
  return static_cast<int>(slot - m.stores.begin()) + 1;
}

int StoreEngine::btSync(int handle) {
  Impl& m = *impl_;
  m.error.enter("btSync", false);
  StoreEntry* s = m.check(handle);
  if (s == nullptr) return -1;
  // The data file first: an index must never be clean over records that
  // did not reach the disk.
  const std::vector<int> indexes(s->indexFiles.begin(), s->indexFiles.begin() + s->keys);
  if (m.files.lioFlushTogether(s->dataFile, indexes) != 0) return (m.error.fail("flush failure"), -1);
  return 1;
}

void StoreEngine::Impl::closeFiles(StoreEntry& s, bool* flushFailed) {
  auto closeOne = [&](int file) {
    if (files.lioClose(file) != 0) {
      *flushFailed = true;
      files.forceClose(file);
    }
  };
  closeOne(s.dataFile);
  // An unusable store has closed its index files already (-1).
  for (int i = 0; i < s.keys; ++i)
    if (s.indexFiles[static_cast<std::size_t>(i)] >= 0) closeOne(s.indexFiles[static_cast<std::size_t>(i)]);
}

int StoreEngine::btClose(int handle) {
  Impl& m = *impl_;
  m.error.enter("btClose");
  StoreEntry* s = m.check(handle, true);
  if (s == nullptr) return -1;
  bool flushFailed = false;
  m.closeFiles(*s, &flushFailed);
  *s = StoreEntry{};
  if (flushFailed) return (m.error.fail("flush failure"), -1);
  return 1;
}

}  // namespace orbilo::store
