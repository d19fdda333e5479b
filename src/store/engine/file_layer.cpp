// Opening, creating and closing store files.

#include "store/engine/file_layer.h"

#include <strings.h>

#include <algorithm>

namespace orbilo::store {

std::pair<std::string, std::string> splitPath(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  // The slash stays with the directory so that dir + name rebuilds the path, as resolvePath does
  // with its match. A path ending in a slash gives an empty name.
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// cache_ receives this layer while it is still being built: entries_ is declared earlier and
// exists by then, scratch_ does not.
FileLayer::FileLayer(FileSystem& fs, int cacheSlots) : fs_(fs), cache_(*this, cacheSlots) {
  // One byte more than the largest slot, since slotSize is a 16-bit header field; countsFit reads
  // whole slots into it without a further size check.
  scratch_.assign(65536, 0);
}

// An exact match wins before the directory is listed. Two names that differ from the request only
// in case are ambiguous, so neither is picked.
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
  // Equal keys are told apart by a 3-byte suffix stored with the key. A 10-byte key with
  // duplicates is stored as 13 bytes, giving pages of 14 * 19 + 5 = 271 bytes.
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
  // The close comes first in the expression so that the handle is released even when the write or
  // sync failed.
  ok = fs_.close(handle) && ok;
  if (!ok) {
    (void)fs_.remove(path);  // leave no half-made file that blocks the next attempt
    return -1;
  }
  return 0;
}

// Needs fileSize of at least the header's size, which openInto checks first; a smaller one would
// turn into a huge slot count in the unsigned division.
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
  // With duplicates the shortest stored key is 4 bytes: one key byte and the suffix.
  if (e.kind == FileKind::Index && (h.duplicates() > 1 || e.keyLength < (e.duplicates ? 4 : 1) ||
                                    e.keyLength > kMaxKeyLength || e.slotSize != indexPageSize(e.keyLength)))
    return false;
  // A partial slot at the end is not counted: 407 bytes with 100-byte slots are 157 + 250, so 2
  // slots.
  const std::uint64_t slots =
      static_cast<std::uint64_t>(fileSize - FileHeader::kSize) / static_cast<std::uint64_t>(e.slotSize);
  e.highestSlot = static_cast<std::uint32_t>(std::min<std::uint64_t>(slots, kMaxSlotNumber));
  return true;
}

bool FileLayer::countsFit(const FileEntry& e) {
  // An index has a root exactly when it has keys, and a page holds at most 14 of them.
  if (e.kind == FileKind::Index &&
      ((e.root == 0) != (e.keyCount == 0) || e.keyCount > 14ull * e.usedCount || e.root > e.highestSlot))
    return false;
  // Also keeps the first index into seen within bounds.
  if (e.usedCount > e.highestSlot || e.freeHead > e.highestSlot) return false;
  // Walk the free list: each step must land on a slot that looks free and
  // was not met before, and the walk must end within the file.
  std::vector<bool> seen(static_cast<std::size_t>(e.highestSlot) + 1, false);
  std::uint32_t freeSlots = 0;
  const auto size = static_cast<std::size_t>(e.slotSize);
  // The step reads the next link from scratch_, so the body must leave the slot it just read
  // there.
  for (std::uint32_t n = e.freeHead; n != 0; n = getLe32(scratch_.data()), ++freeSlots) {
    if (seen[n]) return false;
    seen[n] = true;
    if (fs_.readAt(e.handle, scratch_.data(), size, slotOffset(e, n)) != static_cast<long>(size) ||
        !looksFree(e, n, scratch_.data()))
      return false;
  }
  // With 10 slots and 7 in use, the list must hold exactly 3. The sum is 64-bit so that a large
  // usedCount cannot wrap into a match.
  return static_cast<std::uint64_t>(e.usedCount) + freeSlots == e.highestSlot;
}

OpenFailure FileLayer::openInto(FileEntry& e, const std::string& actual, const OpenOptions& options) {
  e = FileEntry{};
  const auto classify = [this](PathType type) {
    lastOpenType_ = type;
    if (type == PathType::Missing) return OpenFailure::Missing;
    if (type == PathType::Unknown || type == PathType::Regular) return OpenFailure::NoAccess;
    return OpenFailure::NotRegular;
  };
  if (const PathType type = fs_.typeOf(actual); type != PathType::Regular) return classify(type);
  e.handle = options.readOnly ? fs_.openReadOnly(actual) : fs_.open(actual);
  // A regular file that does not open may not be opened by us, or was
  // replaced since the look (fs_.open checks the type again).
  if (e.handle < 0) return classify(fs_.typeOf(actual));
  e.readOnly = options.readOnly;
  if (options.lockStore && !takeStoreLock(e, options)) return OpenFailure::Locked;
  const std::int64_t size = fs_.size(e.handle);
  if (size < static_cast<std::int64_t>(FileHeader::kSize) ||
      fs_.readAt(e.handle, e.header.bytes(), FileHeader::kSize, 0) != static_cast<long>(FileHeader::kSize) ||
      !validHeader(e, size))
    return OpenFailure::Header;
  const bool marked = e.header.openMark() != 0 && !options.allowHeldMark;
  if (marked && !options.allowMarked) return OpenFailure::Marked;
  // A marked file's counts are stale by nature; repair recomputes them.
  if (!marked && options.checkCounts && !countsFit(e)) return OpenFailure::Counts;
  return OpenFailure::None;
}

// A marked file gives None here, with its counts unchecked, so the caller has to look at the
// header's open mark itself.
OpenFailure FileLayer::inspect(const std::string& path, FileEntry& e) {
  const OpenFailure failure = openInto(e, resolvePath(path), {true, true, false, true});
  if (e.handle >= 0) fs_.close(e.handle);
  e.handle = -1;
  return failure;
}

int FileLayer::lioOpen(const std::string& path, OpenOptions options) {
  auto free = std::find_if(entries_.begin(), entries_.end(), [](const FileEntry& e) { return !e.inUse; });
  const std::string actual = resolvePath(path);
  lastOpenPath_ = actual;
  lastLockHolder_ = 0;
  if (free == entries_.end()) {
    lastOpenFailure_ = OpenFailure::TableFull;
    return -1;
  }
  FileEntry& e = *free;
  lastOpenFailure_ = openInto(e, actual, options);
  if (lastOpenFailure_ != OpenFailure::None) {
    if (e.handle >= 0) fs_.close(e.handle);  // read-only or unchanged: nothing to lose
    e = FileEntry{};
    return -1;
  }
  e.inUse = true;
  e.filePath = actual;
  if (options.lockStore) e.lockFile = static_cast<int>(free - entries_.begin());
  // A marked file opened for repair must be flushed even if nothing is written.
  e.changed = e.header.openMark() != 0 && !e.readOnly;
  e.markDurable = e.changed;
  // A reader's file under a live writer's held mark (OpenOptions).
  e.markHeld = options.allowHeldMark && e.readOnly && e.header.openMark() != 0;
  e.flushedSlots = e.highestSlot;
  return static_cast<int>(free - entries_.begin());
}

// On failure the entry stays in use, and the caller must retry or call forceClose.
int FileLayer::lioClose(int file) {
  if (lioFlush(file) != 0) return -1;
  FileEntry& e = entry(file);
  if (!fs_.close(e.handle)) return -1;
  e = FileEntry{};
  uncover(file);
  return 0;
}

void FileLayer::forceClose(int file) {
  FileEntry& e = entry(file);
  if (!e.inUse) return;
  cache_.discard(file);
  // Batched records reach the file as an unbatched write would have; the
  // file keeps its open mark all the same.
  (void)writeBatch(e);
  fs_.close(e.handle);
  e = FileEntry{};
  uncover(file);
}

// In an index usedCount counts pages, so the number of records comes from keyCount.
std::uint32_t FileLayer::recordCount(int file) const {
  const FileEntry& e = entry(file);
  return e.kind == FileKind::Data ? e.usedCount : e.keyCount;
}

}  // namespace orbilo::store
