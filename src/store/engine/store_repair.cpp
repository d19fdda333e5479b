// Rebuilding a store left with its open mark set. The data file's slots are
// the truth: records found in place are kept, free slots are told apart by
// the rule in slot_census.h, the free list and counters are recomputed and
// every index is built again from the records in record-number order. The
// data file keeps its open mark until every index is complete and flushed,
// so a repair that is itself interrupted can simply be run again.

#include <algorithm>
#include <cstring>
#include <vector>

#include "store/engine/slot_census.h"
#include "store/engine/store_impl.h"

namespace orbilo::store {

namespace {

// Whether the store allowed equal keys. The flag applies to the whole store,
// so one damaged index header must not decide it: each readable old index
// votes, by its key length where that tells (the stored key is 3 bytes
// longer with duplicates), else by its flag; the majority wins, and a tie or
// no vote at all gives true, as the planner's stores all allow them.
bool storeDuplicatesFlag(FileLayer& files, const std::vector<std::string>& oldNames,
                         const KeyDescriptors& d) {
  int yes = 0;
  int no = 0;
  for (std::size_t i = 0; i < oldNames.size(); ++i) {
    FileEntry old;
    const OpenFailure failure = files.inspect(oldNames[i], old);
    if ((failure != OpenFailure::None && failure != OpenFailure::Counts) || old.kind != FileKind::Index)
      continue;
    const int length = d.keys[i].length;
    const bool duplicates = old.keyLength == length + 3 ? true
                            : old.keyLength == length   ? false
                                                        : old.duplicates;
    ++(duplicates ? yes : no);
  }
  return yes >= no;
}

}  // namespace

int StoreEngine::btRepair(const std::string& base) { return repairStore(base, nullptr); }

int StoreEngine::btRepair(const std::string& base, const StoreLayout& layout) {
  return repairStore(base, &layout);
}

int StoreEngine::repairStore(const std::string& base, const StoreLayout* layout) {
  Impl& m = *impl_;
  m.error.enter("btRepair");
  for (const StoreEntry& s : m.stores)
    if (s.inUse && s.base == base) return m.error.fail(-1, "store is open (%s)", base.c_str());
  FileSystem& fs = m.files.fileSystem();
  const std::string dataName = base + ".dt";
  m.opened = StoreProbe{};
  OpenOptions options;
  options.allowMarked = true;
  options.lockStore = true;
  options.checkCounts = false;
  const int data = m.files.lioOpen(dataName, options);
  if (data < 0) {
    m.refuseFile(true, dataName);
    return -1;
  }
  FileEntry& de = m.files.entry(data);
  const int size = de.slotSize;
  std::vector<std::uint8_t> slot(static_cast<std::size_t>(size));
  if (layout != nullptr && size != layout->dataSize) {
    m.files.forceClose(data);
    return m.error.fail(-1, "records of %d bytes are not of this store's kind (%s)", size, dataName.c_str());
  }
  KeyDescriptors d;
  if (de.kind != FileKind::Data || m.files.lioRead(data, 1, slot.data()) == 0) {
    m.files.forceClose(data);
    return m.error.fail(-1, "damaged key descriptor record (%s)", dataName.c_str());
  }
  // A store of a known kind keeps its own keys: a key record that says
  // otherwise is damaged, and the indexes are built to the layout instead of
  // to what the damage made of it (one-byte keys, on which walks cannot see
  // their way).
  const bool decoded = d.decode(slot.data(), size);
  const bool rewriteKeys = layout != nullptr && (!decoded || !d.matches(*layout));
  if (rewriteKeys) {
    d.assign(*layout);
  } else if (!decoded) {
    m.files.forceClose(data);
    return m.error.fail(-1, "damaged key descriptor record (%s)", dataName.c_str());
  }
  std::vector<std::string> oldNames;
  for (int i = 0; i < d.count; ++i) {
    oldNames.push_back(m.files.resolvePath(m.fileName(base, i)));
    // Only a store's own files are replaced: a FIFO, a directory or a link
    // under an index's name is left for the user to look at.
    const PathType type = fs.typeOf(oldNames.back());
    if (type != PathType::Regular && type != PathType::Missing) {
      m.files.forceClose(data);
      m.opened = StoreProbe{StoreState::NotRegular, oldNames.back(), type, 0};
      return m.error.fail(-1, "not a regular file (%s)", oldNames.back().c_str());
    }
  }
  auto fail = [&](const char* message, const std::string& what) {
    m.files.forceClose(data);  // no flush: the open mark stays set
    return m.error.fail(-1, "%s%s", message, what.c_str());
  };

  // Census of every whole slot of the file; a torn slot at the end is cut off.
  const std::uint32_t slots = de.highestSlot;
  const std::int64_t length = fs.size(de.handle);
  const std::uint64_t whole = FileHeader::kSize + static_cast<std::uint64_t>(slots) * size;
  if (length < 0) return fail("could not read ", dataName);
  if (static_cast<std::uint64_t>(length) > whole && !fs.truncate(de.handle, whole))
    return fail("could not cut torn record of ", dataName);
  SlotCensus census(slots);
  for (std::uint32_t n = 2; n <= slots; ++n) {
    if (m.files.lioRead(data, n, slot.data()) == 0) return fail("could not read ", dataName);
    census.observe(n, slot.data(), size);
  }
  census.resolve();

  // Free list rebuilt in ascending order, so reuse starts at the lowest slot.
  std::vector<std::uint32_t> live;
  std::vector<std::uint32_t> freeSlots;
  for (std::uint32_t n = 2; n <= slots; ++n) (census.isFree(n) ? freeSlots : live).push_back(n);
  for (std::size_t i = 0; i < freeSlots.size(); ++i) {
    std::fill(slot.begin(), slot.end(), 0);
    putLe32(slot.data(), i + 1 < freeSlots.size() ? freeSlots[i + 1] : 0);
    if (m.files.lioWrite(data, freeSlots[i], slot.data()) == 0)
      return fail("could not write free slot of ", dataName);
  }
  if (rewriteKeys) {
    d.encode(slot.data(), size);
    if (m.files.lioWrite(data, 1, slot.data()) == 0)
      return fail("could not write the key record of ", dataName);
  }
  de.freeHead = freeSlots.empty() ? 0 : freeSlots.front();
  de.usedCount = static_cast<std::uint32_t>(live.size()) + 1;
  de.root = 0;
  de.keyCount = 0;
  de.dupCounter = 0;

  const bool duplicates = storeDuplicatesFlag(m.files, oldNames, d);
  for (int i = 0; i < d.count; ++i) {
    const KeyDescriptor key = d.keys[static_cast<std::size_t>(i)];
    const std::string name = m.fileName(base, i);
    const std::string& old = oldNames[static_cast<std::size_t>(i)];
    if (fs.exists(old) && !fs.remove(old)) return fail("could not remove ", old);
    if (m.files.lioCreate(name, key.length, FileKind::Index, duplicates) != 0)
      return fail("could not create index ", name);
    const int file = m.files.lioOpen(name);
    if (file < 0) return fail("could not open index file ", name);
    m.files.coverBy(file, data);
    for (std::uint32_t r : live) {
      KeyBytes k{};
      if (m.files.lioRead(data, r, slot.data()) == 0) {
        m.files.forceClose(file);
        return fail("could not read ", dataName);
      }
      std::memcpy(k.data(), slot.data() + key.offset, static_cast<std::size_t>(key.length));
      if (m.tree.lioInsert(file, k.data(), r) != static_cast<int>(r)) {
        m.files.forceClose(file);
        return fail("equal keys in an index without duplicates: ", name);
      }
    }
    if (m.files.lioClose(file) != 0) {
      m.files.forceClose(file);
      return fail("flush failure: ", name);
    }
  }
  if (m.files.lioClose(data) != 0) return fail("flush failure: ", dataName);
  fs.syncDirectory(splitPath(dataName).first);
  return 1;
}

}  // namespace orbilo::store
