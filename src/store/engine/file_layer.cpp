// Opening, creating and closing store files.

#include "store/engine/file_layer.h"

#include <strings.h>

#include <algorithm>

namespace orbilo::store {

std::pair<std::string, std::string> splitPath(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

FileLayer::FileLayer(FileSystem& fs, int cacheSlots) : fs_(fs), cache_(*this, cacheSlots) {
  scratch_.assign(65536, 0);
}

std::string FileLayer::resolvePath(const std::string& path) {
  if (fs_.exists(path)) return path;
  auto [dir, name] = splitPath(path);
  if (name.empty()) return path;
  std::string match;
  int matches = 0;
  for (const std::string& candidate : fs_.listDirectory(dir)) {
    if (::strcasecmp(candidate.c_str(), name.c_str()) == 0) {
      match = candidate;
      ++matches;
    }
  }
  return matches == 1 ? dir + match : path;
}

int FileLayer::lioCreate(const std::string& path, int length, FileKind kind, bool duplicates) {
  const bool index = kind == FileKind::Index;
  const int keyLength = index && duplicates ? length + 3 : length;
  if (index && duplicates && length > kMaxKeyLength - 3) return -1;
  if (length < 1 || (index && keyLength > kMaxKeyLength) || length > 0xFFFF) return -1;
  if (fs_.exists(path) || resolvePath(path) != path) return -1;

  FileHeader h;
  h.setName(path);
  h.setConstant(FileHeader::kConstant);
  h.setKind(kind);
  h.setKeyLength(static_cast<std::uint16_t>(keyLength));
  h.setSlotSize(static_cast<std::uint16_t>(index ? indexPageSize(keyLength) : length));
  h.setDuplicates(index && duplicates ? 1 : 0);

  int handle = fs_.create(path);
  if (handle < 0) return -1;
  bool ok = fs_.writeAt(handle, h.bytes(), FileHeader::kSize, 0) == static_cast<long>(FileHeader::kSize) &&
            fs_.sync(handle);
  ok = fs_.close(handle) && ok;
  if (!ok) {
    (void)fs_.remove(path);  // leave no half-made file that blocks the next attempt
    return -1;
  }
  return 0;
}

bool FileLayer::validHeader(FileEntry& e, std::int64_t fileSize) const {
  const FileHeader& h = e.header;
  if (h.kind() != static_cast<std::uint16_t>(FileKind::Data) &&
      h.kind() != static_cast<std::uint16_t>(FileKind::Index))
    return false;
  e.kind = static_cast<FileKind>(h.kind());
  e.keyLength = h.keyLength();
  e.slotSize = h.slotSize();
  e.duplicates = h.duplicates() != 0;
  e.freeHead = h.freeHead();
  e.root = h.root();
  e.keyCount = h.keyCount();
  e.usedCount = h.usedCount();
  e.dupCounter = h.dupCounter();
  // The smallest data record still holds one key descriptor (2 + 4 bytes),
  // and so a free-slot link.
  if (e.slotSize < 6) return false;
  if (e.kind == FileKind::Index) {
    if (h.duplicates() > 1 || e.keyLength < (e.duplicates ? 4 : 1) || e.keyLength > kMaxKeyLength ||
        e.slotSize != indexPageSize(e.keyLength))
      return false;
    if ((e.root == 0) != (e.keyCount == 0)) return false;
    if (e.keyCount > 14ull * e.usedCount) return false;
  }
  const std::uint64_t slots =
      static_cast<std::uint64_t>(fileSize - FileHeader::kSize) / static_cast<std::uint64_t>(e.slotSize);
  e.highestSlot = static_cast<std::uint32_t>(std::min<std::uint64_t>(slots, kMaxSlotNumber));
  return e.usedCount <= e.highestSlot && e.freeHead <= e.highestSlot && e.root <= e.highestSlot;
}

int FileLayer::lioOpen(const std::string& path, bool allowMarked) {
  auto free = std::find_if(entries_.begin(), entries_.end(), [](const FileEntry& e) { return !e.inUse; });
  if (free == entries_.end()) {
    lastOpenFailure_ = OpenFailure::TableFull;
    return -1;
  }
  const std::string actual = resolvePath(path);
  const int handle = fs_.open(actual);
  if (handle < 0) {
    lastOpenFailure_ = OpenFailure::Missing;
    return -1;
  }
  FileEntry& e = *free;
  e = FileEntry{};
  const std::int64_t size = fs_.size(handle);
  bool ok =
      size >= static_cast<std::int64_t>(FileHeader::kSize) &&
      fs_.readAt(handle, e.header.bytes(), FileHeader::kSize, 0) == static_cast<long>(FileHeader::kSize);
  lastOpenFailure_ = OpenFailure::Damaged;
  if (ok && e.header.openMark() != 0 && !allowMarked) {
    lastOpenFailure_ = OpenFailure::Marked;
    ok = false;
  }
  if (!ok || !validHeader(e, size)) {
    fs_.close(handle);
    e = FileEntry{};
    return -1;
  }
  lastOpenFailure_ = OpenFailure::None;
  e.inUse = true;
  e.handle = handle;
  e.filePath = actual;
  // A marked file opened for repair must be flushed even if nothing is written.
  e.changed = e.header.openMark() != 0;
  e.markDurable = e.changed;
  e.flushedSlots = e.highestSlot;
  return static_cast<int>(free - entries_.begin());
}

int FileLayer::lioClose(int file) {
  if (lioFlush(file) != 0) return -1;
  FileEntry& e = entry(file);
  if (!fs_.close(e.handle)) return -1;
  e = FileEntry{};
  return 0;
}

void FileLayer::forceClose(int file) {
  FileEntry& e = entry(file);
  if (!e.inUse) return;
  cache_.discard(file);
  fs_.close(e.handle);
  e = FileEntry{};
}

std::uint32_t FileLayer::recordCount(int file) const {
  const FileEntry& e = entry(file);
  return e.kind == FileKind::Data ? e.usedCount : e.keyCount;
}

}  // namespace orbilo::store
