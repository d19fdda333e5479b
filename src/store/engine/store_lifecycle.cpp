// Making, opening, flushing and closing whole stores.

#include <algorithm>
#include <vector>

#include "store/engine/store_impl.h"

namespace orbilo::store {

int StoreEngine::btCreate(const std::string& base, int dataSize, const std::int16_t* keys, bool duplicates) {
  Impl& m = *impl_;
  m.error.enter("btCreate");
  int k = 0;
  while (keys != nullptr && k < 0x7FFF && keys[2 * static_cast<std::ptrdiff_t>(k)] >= 0) ++k;
  if (k < 1 || k > kMaxKeys) return m.error.fail(-1, "bad number of indices (%d)", k);
  if (dataSize < descriptorRecordSize(k))
    return m.error.fail(-1, "datasize too small. minSize==%d", descriptorRecordSize(k));
  // The header holds the record size in 16 bits.
  if (dataSize > 0xFFFF) return m.error.fail(-1, "datasize too large. maxSize==%d", 0xFFFF);

  KeyDescriptors d;
  d.count = k;
  for (int i = 0; i < k; ++i) {
    const int offset = keys[2 * static_cast<std::ptrdiff_t>(i)];
    const int length = keys[2 * static_cast<std::ptrdiff_t>(i) + 1];
    if (length < 1 || length > kMaxKeyLength)
      return m.error.fail(-1, "bad keysize for index %d of %d", i, length);
    // A key field beyond the record would be read from outside every record.
    if (offset + length > dataSize) return m.error.fail(-1, "bad key offset for index %d of %d", i, offset);
    d.keys[static_cast<std::size_t>(i)] = {static_cast<std::int16_t>(offset),
                                           static_cast<std::int16_t>(length)};
  }

  const std::string dataName = base + ".dt";
  // What a create cut off left of this name is made again; anything more
  // refuses the create.
  if (!m.clearHalfMade(base) || m.files.lioCreate(dataName, dataSize, FileKind::Data, false) != 0)
    return m.error.fail(0, "could not create %s (already exists?)", dataName.c_str());
  // A create that fails after this leaves no files of its own behind.
  std::vector<std::string> made{dataName};
  auto undo = [&] {
    for (auto name = made.rbegin(); name != made.rend(); ++name) (void)m.files.fileSystem().remove(*name);
  };
  for (int i = 0; i < k; ++i) {
    const std::string indexName = m.fileName(base, i);
    if (m.files.lioCreate(indexName, d.keys[static_cast<std::size_t>(i)].length, FileKind::Index,
                          duplicates) != 0) {
      undo();
      return m.error.fail(-1, "could not create index %s", indexName.c_str());
    }
    made.push_back(indexName);
  }

  // WRITER from here on: nobody opens the store before record 1 is there.
  OpenOptions options;
  options.lockStore = true;
  const int data = m.files.lioOpen(dataName, options);
  if (data < 0) {
    undo();
    return m.error.fail(-1, "could not open data file for index data update");
  }
  if (m.files.lioAlloc(data) != 1) {
    m.files.forceClose(data);
    undo();
    return m.error.fail(-1, "could not allocate HEADER");
  }
  std::vector<std::uint8_t> record(static_cast<std::size_t>(dataSize));
  d.encode(record.data(), dataSize);
  if (m.files.lioWrite(data, 1, record.data()) == 0 || m.files.lioClose(data) != 0) {
    m.files.forceClose(data);
    undo();
    return m.error.fail(-1, "Header write failed");
  }
  m.files.fileSystem().syncDirectory(splitPath(dataName).first);
  return 1;
}

int StoreEngine::btOpen(const std::string& base) { return impl_->openStore(base, false); }

int StoreEngine::btOpenReadOnly(const std::string& base) { return impl_->openStore(base, true); }

// The reference is to the engine's own state, which the next open overwrites; copy it to keep an
// answer.
const StoreProbe& StoreEngine::lastOpen() const { return impl_->opened; }

// The probe names the file as the file layer last tried it, with path as the fallback, while the
// message uses path as given. Type and holder are filled in just for the states they belong to, so
// no leftover from another failure shows through.
int StoreEngine::Impl::refuseOpen(StoreState state, int result, const char* format, const std::string& path) {
  opened.state = state;
  opened.file = files.lastOpenPath().empty() ? path : files.lastOpenPath();
  opened.type = state == StoreState::NotRegular ? files.lastOpenType() : PathType::Regular;
  opened.holder = state == StoreState::Locked ? files.lastLockHolder() : 0;
  return error.fail(result, format, path.c_str());
}

// One reason means different things for the two kinds of file: a missing data file is a store that
// does not exist (Missing, 0), a missing index file is a store in need of repair (Damaged, -1).
int StoreEngine::Impl::refuseFile(bool dataFile, const std::string& path) {
  switch (files.lastOpenFailure()) {
    case OpenFailure::None:  // not reached: only failures are refused
    case OpenFailure::TableFull:
      return dataFile ? refuseOpen(StoreState::TooManyOpen, 0, "could not open data file (%s)", path)
                      : refuseOpen(StoreState::TooManyOpen, -1, "could not open index file %s", path);
    case OpenFailure::Missing:
      return dataFile ? refuseOpen(StoreState::Missing, 0, "could not open data file (%s)", path)
                      : refuseOpen(StoreState::Damaged, -1, "could not open index file %s", path);
    case OpenFailure::NotRegular:
      return refuseOpen(StoreState::NotRegular, -1, "not a regular file (%s)", path);
    case OpenFailure::NoAccess:
      return refuseOpen(StoreState::NoAccess, dataFile ? 0 : -1, "no access to %s", path);
    case OpenFailure::Locked:
      return refuseOpen(StoreState::Locked, 0, "store is locked by another program (%s)", path);
    case OpenFailure::Marked:
      return dataFile ? refuseOpen(StoreState::LeftOpen, 0, "could not open data file (%s)", path)
                      : refuseOpen(StoreState::LeftOpen, -1, "could not open index file %s", path);
    case OpenFailure::Header:
      return dataFile ? refuseOpen(StoreState::NotAStore, -1, "damaged data file header (%s)", path)
                      : refuseOpen(StoreState::Damaged, -1, "could not open index file %s", path);
    case OpenFailure::Counts:
      return refuseOpen(StoreState::Damaged, -1, "counts do not fit the file (%s)", path);
  }
  return -1;
}

int StoreEngine::Impl::openStore(const std::string& base, bool readOnly) {
  error.enter("btOpen");
  opened = StoreProbe{};
  auto slot = std::find_if(stores.begin(), stores.end(), [](const StoreEntry& s) { return !s.inUse; });
  if (slot == stores.end()) {
    opened.state = StoreState::TooManyOpen;
    return error.fail(0, "fsys[] full!");
  }

  const std::string dataName = base + ".dt";
  OpenOptions options;
  options.readOnly = readOnly;
  options.lockStore = true;
  const int data = files.lioOpen(dataName, options);
  if (data < 0) return refuseFile(true, dataName);
  FileEntry& de = files.entry(data);
  // The path by value: closing the file clears its entry.
  auto abandon = [&](StoreState state, const char* format,
                     std::string path) {  // NOLINT(performance-unnecessary-value-param): see above
    files.forceClose(data);
    return refuseOpen(state, -1, format, path);
  };
  std::vector<std::uint8_t> record(static_cast<std::size_t>(de.slotSize));
  const bool dataKind = de.kind == FileKind::Data;
  if (!dataKind || files.lioRead(data, 1, record.data()) == 0) {
    abandon(dataKind ? StoreState::Damaged : StoreState::NotAStore, "%s", de.filePath);
    return error.fail(-1, "could not read header record (improper btCreate?\?)");
  }
  KeyDescriptors d;
  if (!d.decode(record.data(), de.slotSize))
    return abandon(StoreState::Damaged, "damaged key descriptor record (%s)", de.filePath);

  StoreEntry& s = *slot;
  s = StoreEntry{};
  options.lockStore = false;
  // Beside a live writer that has given CHANGE back (this reader holds it
  // shared), an index's mark is one held across its saves; a dead writer's
  // MARKS went with its open files, so its marks still refuse the open.
  options.allowHeldMark =
      readOnly && files.fileSystem().lockHolder(de.handle, LockRange::Marks, LockMode::Exclusive) >= 0;
  for (int i = 0; i < d.count; ++i) {
    const std::string indexName = fileName(base, i);
    const int file = files.lioOpen(indexName, options);
    std::string problem;
    if (file < 0) {
      refuseFile(false, indexName);
      problem = error.text();
    } else {
      const FileEntry& ie = files.entry(file);
      const int expected = d.keys[static_cast<std::size_t>(i)].length + (ie.duplicates ? 3 : 0);
      // Every index holds one key per record (record 1 excepted).
      if (ie.kind != FileKind::Index || ie.keyLength != expected || ie.keyCount + 1 != de.usedCount) {
        const std::string path = ie.filePath;
        files.forceClose(file);
        refuseOpen(StoreState::Damaged, -1, "index file does not fit the data file (%s)", path);
        problem = error.text();
      }
    }
    if (!problem.empty()) {
      for (int j = 0; j < i; ++j) files.forceClose(s.indexFiles[static_cast<std::size_t>(j)]);
      files.forceClose(data);
      return -1;
    }
    files.coverBy(file, data);
    s.indexFiles[static_cast<std::size_t>(i)] = file;
  }
  s.inUse = true;
  s.readOnly = readOnly;
  s.base = base;
  s.dataFile = data;
  s.dataSize = de.slotSize;
  s.keys = d.count;
  s.descriptors = d.keys;
  s.buffer.assign(static_cast<std::size_t>(s.dataSize), 0);
  s.scratch.assign(static_cast<std::size_t>(s.dataSize), 0);
  return static_cast<int>(slot - stores.begin()) + 1;
}

int StoreEngine::btSync(int handle) {
  Impl& m = *impl_;
  m.settleAll();  // before a call that keeps the error text
  m.error.enter("btSync", false);
  StoreEntry* s = m.check(handle);
  if (s == nullptr) return -1;
  // The data file first: an index must never be clean over records that
  // did not reach the disk.
  const std::vector<int> indexes(s->indexFiles.begin(), s->indexFiles.begin() + s->keys);
  if (m.files.lioFlushTogether(s->dataFile, indexes) != 0) return m.error.fail(-1, "flush failure");
  // Reached only after a successful flush; after a failed one the writer keeps CHANGE, so that no
  // reader opens a half-flushed store.
  m.files.releaseChange(s->dataFile);
  return 1;
}

int StoreEngine::btRest(int handle) {
  Impl& m = *impl_;
  m.settleAll();  // before a call that keeps the error text
  m.error.enter("btRest", false);
  StoreEntry* s = m.check(handle);
  if (s == nullptr) return -1;
  if (s->readOnly) return 1;  // a reader holds no marks
  const std::vector<int> indexes(s->indexFiles.begin(), s->indexFiles.begin() + s->keys);
  m.files.beginNewChange();
  const int rested = m.files.lioRest(s->dataFile, indexes);
  if (rested < 0) return m.error.fail(-1, "flush failure");
  if (rested == 0)
    return m.error.fail(0, m.files.lastChangeHolder() >= 0 ? "readers hold the store; marks kept"
                                                           : "a change is pending; marks kept");
  return 1;
}

void StoreEngine::Impl::closeFiles(StoreEntry& s, bool* flushFailed) {
  auto closeOne = [&](int file) {
    if (files.lioClose(file) != 0) {
      *flushFailed = true;
      files.forceClose(file);
    }
  };
  // The whole store flushed first, as btSync does; the data file closes
  // last, so that its locks cover every file until all are closed. An
  // unusable store has closed its index files already (-1).
  std::vector<int> indexes;
  for (int i = 0; i < s.keys; ++i)
    if (s.indexFiles[static_cast<std::size_t>(i)] >= 0)
      indexes.push_back(s.indexFiles[static_cast<std::size_t>(i)]);
  if (!s.readOnly && !s.unusable &&
      (files.lioFlushTogether(s.dataFile, indexes) != 0 || files.lioReleaseMarks(indexes) != 0))
    *flushFailed = true;
  for (int file : indexes) closeOne(file);
  closeOne(s.dataFile);
}

int StoreEngine::btClose(int handle) {
  Impl& m = *impl_;
  m.error.enter("btClose");
  // The closing flag lets an unusable store through and skips settling a position that is about to
  // be dropped.
  StoreEntry* s = m.check(handle, true);
  if (s == nullptr) return -1;
  bool flushFailed = false;
  m.closeFiles(*s, &flushFailed);
  *s = StoreEntry{};
  // Checked after the entry is cleared, so the handle is gone even when the result is -1.
  if (flushFailed) return m.error.fail(-1, "flush failure");
  return 1;
}

}  // namespace orbilo::store
