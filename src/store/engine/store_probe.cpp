// Looking at a store before opening it: what the planner and the tools ask
// so that none of them reads store files itself. Read-only, no lock taken,
// nothing that can block (see FileSystem::typeOf and openReadOnly).

#include <cstring>
#include <vector>

#include "store/engine/index_node.h"
#include "store/engine/key_compare.h"
#include "store/engine/store_impl.h"

namespace orbilo::store {

namespace {

StoreProbe answer(StoreState state, const std::string& file, PathType type = PathType::Regular,
                  long holder = 0) {
  return StoreProbe{state, file, type, holder};
}

// The pages a first and a last search read: from the root along the first
// and the last children down to a leaf. What a check finds there cheaply
// (a few pages per index, whatever the store's size): each page holds 1 to
// 14 keys (7 below the root) in ascending order, with children in every
// slot or in none, a child's keys lie on their side of the key above them,
// children lie within the file, both leaves lie at one depth, and an index
// without a root holds no keys.
bool edgesSound(FileSystem& fs, const std::string& name, const FileEntry& e) {
  if (e.root == 0 || e.keyCount == 0) return e.root == 0 && e.keyCount == 0;
  const int handle = fs.openReadOnly(name);
  if (handle < 0) return false;
  const KeyFormat format{e.keyLength, e.duplicates};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(e.slotSize));
  int leafDepth[2] = {0, 0};
  bool sound = true;
  for (int side = 0; side < 2 && sound; ++side) {
    std::uint32_t page = e.root;
    KeyBytes above{};  // the key above the page, from depth 2 on
    for (int depth = 1; sound; ++depth) {
      Node n;
      n.setFormat(e.keyLength);
      sound = page != 0 && page <= e.highestSlot && depth <= kMaxPathDepth &&
              fs.readAt(handle, bytes.data(), bytes.size(),
                        FileHeader::kSize + static_cast<std::uint64_t>(page - 1) * bytes.size()) ==
                  static_cast<long>(bytes.size()) &&
              n.decode(bytes.data(), e.slotSize) && n.m >= (depth == 1 ? 1 : kMinKeysPerPage);
      for (int i = 0; sound && i < n.m; ++i) {
        sound =
            (n.right(i) == 0) == (n.left == 0) && (i == 0 || compareKeys(n.key(i - 1), n.key(i), format) < 0);
      }
      if (sound && depth > 1)
        sound = side == 0 ? compareKeys(n.key(n.m - 1), above.data(), format) < 0
                          : compareKeys(n.key(0), above.data(), format) > 0;
      if (!sound) break;
      const int edge = side == 0 ? 0 : n.m - 1;
      if (n.left == 0) {
        leafDepth[side] = depth;
        break;
      }
      std::memcpy(above.data(), n.key(edge), static_cast<std::size_t>(e.keyLength));
      page = side == 0 ? n.left : n.right(edge);
    }
  }
  fs.close(handle);
  return sound && leafDepth[0] == leafDepth[1];
}

}  // namespace

StoreProbe StoreEngine::probe(const std::string& base) { return probeStore(base, nullptr); }

long StoreEngine::changeHeldOffBy() const { return impl_->files.lastChangeHolder(); }

StoreProbe StoreEngine::probe(const std::string& base, const StoreLayout& layout) {
  return probeStore(base, &layout);
}

bool StoreEngine::hasLayout(int handle, const StoreLayout& layout) const {
  if (dataSize(handle) != layout.dataSize) return false;
  KeyDescriptors d;
  d.count = keyCount(handle);
  for (int i = 0; i < d.count && i < kMaxKeys; ++i)
    d.keys[static_cast<std::size_t>(i)] = keyDescriptor(handle, i);
  return d.matches(layout);
}

StoreProbe StoreEngine::probeStore(const std::string& base, const StoreLayout* layout) {
  Impl& m = *impl_;
  FileLayer& files = m.files;
  FileSystem& fs = files.fileSystem();

  const std::string dataName = files.resolvePath(base + ".dt");
  FileEntry data;
  const OpenFailure dataFailure = files.inspect(dataName, data);
  switch (dataFailure) {
    case OpenFailure::Missing: return answer(StoreState::Missing, dataName, PathType::Missing);
    case OpenFailure::NotRegular: return answer(StoreState::NotRegular, dataName, fs.typeOf(dataName));
    case OpenFailure::NoAccess: return answer(StoreState::NoAccess, dataName, fs.typeOf(dataName));
    case OpenFailure::Header: return answer(StoreState::NotAStore, dataName);
    default: break;
  }
  if (data.kind != FileKind::Data) return answer(StoreState::NotAStore, dataName);

  // A writer's marks are work in progress: ask for it before the marks.
  const int handle = fs.openReadOnly(dataName);
  if (handle < 0) return answer(StoreState::NoAccess, dataName, fs.typeOf(dataName));
  const long holder = fs.lockHolder(handle, LockRange::Writer, LockMode::Exclusive);
  std::vector<std::uint8_t> record(static_cast<std::size_t>(data.slotSize));
  const bool recordRead =
      data.highestSlot >= 1 &&
      fs.readAt(handle, record.data(), record.size(), FileHeader::kSize) == static_cast<long>(record.size());
  fs.close(handle);
  if (holder >= 0) return answer(StoreState::Locked, dataName, PathType::Regular, holder);

  bool leftOpen = data.header.openMark() != 0;
  StoreProbe damaged;
  damaged.state = StoreState::Clean;
  auto noteDamage = [&](const std::string& file) {
    if (damaged.state == StoreState::Clean) damaged = answer(StoreState::Damaged, file);
  };
  if (!leftOpen && dataFailure == OpenFailure::Counts) noteDamage(dataName);
  KeyDescriptors d;
  if (!recordRead || !d.decode(record.data(), data.slotSize)) {
    // Without record 1 the indexes are unknown; only a repair that knows the
    // store's layout can mend it.
    return answer(leftOpen ? StoreState::LeftOpen : StoreState::Damaged, dataName);
  }
  // Records of the layout's size are a store of its kind: other keys are damage.
  if (layout != nullptr && data.slotSize == layout->dataSize && !d.matches(*layout)) noteDamage(dataName);
  for (int i = 0; i < d.count; ++i) {
    const std::string name = files.resolvePath(m.fileName(base, i));
    FileEntry index;
    const OpenFailure failure = files.inspect(name, index);
    if (failure == OpenFailure::NotRegular) return answer(StoreState::NotRegular, name, fs.typeOf(name));
    if (failure == OpenFailure::NoAccess) return answer(StoreState::NoAccess, name, fs.typeOf(name));
    if (failure == OpenFailure::None && index.header.openMark() != 0) leftOpen = true;
    const int expected = d.keys[static_cast<std::size_t>(i)].length + (index.duplicates ? 3 : 0);
    if (failure != OpenFailure::None || index.kind != FileKind::Index || index.keyLength != expected ||
        (!leftOpen && index.keyCount + 1 != data.usedCount) || (!leftOpen && !edgesSound(fs, name, index)))
      noteDamage(name);
  }
  if (leftOpen) return answer(StoreState::LeftOpen, dataName);
  if (damaged.state != StoreState::Clean) return damaged;
  return answer(StoreState::Clean, dataName);
}

}  // namespace orbilo::store
