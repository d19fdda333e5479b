// Rebuilding a store left with its open mark set. The data file's slots are
// the truth: records found in place are kept, free slots are told apart by
// the rule in slot_census.h, the free list and counters are recomputed and
// every index is built again from the records in record-number order. The
// data file keeps its open mark until every index is complete and flushed,
// so a repair that is itself interrupted can simply be run again.

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "store/engine/index_node.h"
#include "store/engine/slot_census.h"
#include "store/engine/store_impl.h"

namespace orbilo::store {

namespace {

// Whether an index item's key is the key field of a record, as the index
// stores it: the bytes up to the first zero, zeros after them.
bool sameKey(const std::uint8_t* item, const std::uint8_t* field, int length) {
  bool ended = false;
  for (int i = 0; i < length; ++i) {
    ended = ended || field[i] == 0;
    if (item[i] != (ended ? 0 : field[i])) return false;
  }
  return true;
}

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

// A record that may be torn (mayBeTorn) is kept when every old index file
// with pages holds an item of its key and its number, in any page: a flush
// writes index pages back only after the data file's records are on disk,
// so an index names a record it was given since the last flush only when
// that record reached the disk whole, and a record that was flushed is
// named by the index pages flushed with it. A torn record's own keys never
// reached an index file. The pages are searched one by one, not through the
// tree, since the root in a header on disk may be older than the pages.
// What cannot be told this way: pages the cache wrote back early to make
// room (more index pages than slots), a record freed or overwritten in place
// that tore while an index still names it, and a sound record whose every
// index page was lost with the index file.
std::vector<bool> witnessed(
    FileSystem& fs, const std::vector<std::string>& names, const KeyDescriptors& d,
    const std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>& suspects) {
  std::vector<bool> kept(suspects.size(), true);
  std::unordered_map<std::uint32_t, std::size_t> byRecord;
  for (std::size_t i = 0; i < suspects.size(); ++i) byRecord[suspects[i].first] = i;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const KeyDescriptor key = d.keys[k];
    const int handle = fs.openReadOnly(names[k]);
    if (handle < 0) continue;
    FileHeader h;
    const std::int64_t length = fs.size(handle);
    const bool index =
        length > static_cast<std::int64_t>(FileHeader::kSize) &&
        fs.readAt(handle, h.bytes(), FileHeader::kSize, 0) == static_cast<long>(FileHeader::kSize) &&
        h.kind() == static_cast<std::uint16_t>(FileKind::Index) &&
        (h.keyLength() == key.length || h.keyLength() == key.length + 3) &&
        h.slotSize() == indexPageSize(h.keyLength());
    std::vector<bool> named(suspects.size(), false);
    bool pages = false;
    if (index) {
      const int stored = h.keyLength();
      std::vector<std::uint8_t> page(h.slotSize());
      for (std::uint64_t at = FileHeader::kSize; at + page.size() <= static_cast<std::uint64_t>(length);
           at += page.size()) {
        if (fs.readAt(handle, page.data(), page.size(), at) != static_cast<long>(page.size())) break;
        pages = true;
        const int m = std::min<int>(page[0], kMaxKeysPerPage);
        for (int i = 0; i < m; ++i) {
          const std::uint8_t* item =
              page.data() + kItemsOffset + static_cast<std::ptrdiff_t>(i) * (stored + 6);
          const auto found = byRecord.find(getBe24(item + stored + 3));
          if (found == byRecord.end()) continue;
          const std::vector<std::uint8_t>& rec = suspects[found->second].second;
          named[found->second] = named[found->second] || sameKey(item, rec.data() + key.offset, key.length);
        }
      }
    }
    fs.close(handle);
    if (!pages) continue;  // no page, no witness either way
    for (std::size_t i = 0; i < suspects.size(); ++i) kept[i] = kept[i] && named[i];
  }
  return kept;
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
  std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> suspects;
  for (std::uint32_t n = 2; n <= slots; ++n) {
    if (m.files.lioRead(data, n, slot.data()) == 0) return fail("could not read ", dataName);
    census.observe(n, slot.data(), size);
    if (mayBeTorn(FileHeader::kSize + static_cast<std::uint64_t>(n - 1) * size, slot.data(), size))
      suspects.emplace_back(n, slot);
  }
  census.resolve();
  // A record that a power loss may have torn keeps its slot only with the
  // old indexes as witnesses (witnessed()); else the slot becomes free.
  std::vector<bool> torn(static_cast<std::size_t>(slots) + 1, false);
  if (!suspects.empty()) {
    const std::vector<bool> kept = witnessed(fs, oldNames, d, suspects);
    for (std::size_t i = 0; i < suspects.size(); ++i) torn[suspects[i].first] = !kept[i];
  }

  // Free list rebuilt in ascending order, so reuse starts at the lowest slot.
  std::vector<std::uint32_t> live;
  std::vector<std::uint32_t> freeSlots;
  for (std::uint32_t n = 2; n <= slots; ++n) (census.isFree(n) || torn[n] ? freeSlots : live).push_back(n);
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
