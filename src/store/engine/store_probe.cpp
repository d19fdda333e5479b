// Looking at a store before opening it: what the planner and the tools ask
// so that none of them reads store files itself. Read-only, no lock taken,
// nothing that can block (see FileSystem::typeOf and openReadOnly).

#include <vector>

#include "store/engine/store_impl.h"

namespace orbilo::store {

namespace {

StoreProbe answer(StoreState state, const std::string& file, PathType type = PathType::Regular,
                  long holder = 0) {
  return StoreProbe{state, file, type, holder};
}

}  // namespace

StoreProbe StoreEngine::probe(const std::string& base) {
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
    // Without record 1 the indexes are unknown; repair cannot mend it either.
    return answer(leftOpen ? StoreState::LeftOpen : StoreState::Damaged, dataName);
  }
  for (int i = 0; i < d.count; ++i) {
    const std::string name = files.resolvePath(m.fileName(base, i));
    FileEntry index;
    const OpenFailure failure = files.inspect(name, index);
    if (failure == OpenFailure::NotRegular) return answer(StoreState::NotRegular, name, fs.typeOf(name));
    if (failure == OpenFailure::NoAccess) return answer(StoreState::NoAccess, name, fs.typeOf(name));
    if (failure == OpenFailure::None && index.header.openMark() != 0) leftOpen = true;
    const int expected = d.keys[static_cast<std::size_t>(i)].length + (index.duplicates ? 3 : 0);
    if (failure != OpenFailure::None || index.kind != FileKind::Index || index.keyLength != expected ||
        (!leftOpen && index.keyCount + 1 != data.usedCount))
      noteDamage(name);
  }
  if (leftOpen) return answer(StoreState::LeftOpen, dataName);
  if (damaged.state != StoreState::Clean) return damaged;
  return answer(StoreState::Clean, dataName);
}

}  // namespace orbilo::store
