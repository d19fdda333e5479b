// Recognising the files a create left behind when it was cut off (a power
// loss, a killed program), so that the next create of that name can make
// the store again. A create writes the data file's header, then each index
// file's header, then record 1 (the key descriptors), and only then makes
// the names durable; a cut anywhere leaves some of these files, perhaps
// empty or all zeros, perhaps with record 1 missing or torn, perhaps with
// the open mark set. Such a store neither opens nor can be repaired (there
// may be no key descriptors to rebuild from), and it holds no record.
//
// The rule, kept narrow so that nothing holding data is ever removed:
//  - the data file is missing, or all its bytes are zero, or it is a data
//    file with room for record 1 at most (no slot beyond it exists);
//  - every index file of the name (nx0 .. nx9) is missing, empty, all
//    zeros, or an index header and nothing else (it holds no page, so no
//    key; anything else there is no file a create made);
//  - and the store is not whole: a whole store with no record (record 1
//    sound, every index a clean empty index, no open mark) stays, and the
//    create is refused as before.
// The decision and the removal are made under the store's WRITER lock, so
// a store another program holds is never touched.

#include <algorithm>

#include "store/engine/store_impl.h"

namespace orbilo::store {

namespace {

constexpr std::int64_t kLargestHalfMade = FileHeader::kSize + 2 * 0xFFFF;

bool allZero(const std::vector<std::uint8_t>& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// An index file as a create makes it: its header and nothing else.
bool indexHeaderOnly(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() != FileHeader::kSize) return false;
  FileHeader h;
  std::copy_n(bytes.begin(), FileHeader::kSize, h.bytes());
  return h.kind() == static_cast<std::uint16_t>(FileKind::Index) && h.keyLength() >= 1 &&
         h.keyLength() <= kMaxKeyLength && h.slotSize() == indexPageSize(h.keyLength());
}

}  // namespace

bool StoreEngine::Impl::wholeEmptyStore(const std::vector<std::uint8_t>& data, const std::string& base) {
  FileHeader h;
  std::copy_n(data.begin(), FileHeader::kSize, h.bytes());
  const std::size_t slot = h.slotSize();
  KeyDescriptors d;
  if (h.openMark() != 0 || h.usedCount() != 1 || h.freeHead() != 0 ||
      data.size() != FileHeader::kSize + slot || !d.decode(data.data() + FileHeader::kSize, h.slotSize()))
    return false;
  for (int i = 0; i < d.count; ++i) {
    FileEntry e;
    if (files.inspect(fileName(base, i), e) != OpenFailure::None || e.kind != FileKind::Index ||
        e.keyCount != 0)
      return false;
  }
  return true;
}

bool StoreEngine::Impl::clearHalfMade(const std::string& base) {
  FileSystem& fs = files.fileSystem();
  std::vector<std::string> indexes;
  for (int i = 0; i < kMaxKeys; ++i) {
    const std::string name = files.resolvePath(fileName(base, i));
    const PathType type = fs.typeOf(name);
    if (type == PathType::Missing) continue;
    if (type != PathType::Regular) return false;
    const int handle = fs.openReadOnly(name);
    if (handle < 0) return false;
    const std::int64_t length = fs.size(handle);
    std::vector<std::uint8_t> bytes(length >= 0 && length <= static_cast<std::int64_t>(FileHeader::kSize)
                                        ? static_cast<std::size_t>(length)
                                        : 0);
    const bool read = length >= 0 && length <= static_cast<std::int64_t>(FileHeader::kSize) &&
                      fs.readAt(handle, bytes.data(), bytes.size(), 0) == length;
    fs.close(handle);
    if (!read || !(allZero(bytes) || indexHeaderOnly(bytes))) return false;
    indexes.push_back(name);
  }
  const std::string dataName = files.resolvePath(base + ".dt");
  const PathType type = fs.typeOf(dataName);
  if (type == PathType::Missing && indexes.empty()) return true;
  if (type != PathType::Regular && type != PathType::Missing) return false;

  int handle = -1;
  if (type == PathType::Regular) {
    handle = fs.open(dataName);
    if (handle < 0) return false;
    bool halfMade = fs.lock(handle, LockRange::Writer, LockMode::Exclusive, 0);
    const std::int64_t length = halfMade ? fs.size(handle) : -1;
    halfMade = length >= 0 && length <= kLargestHalfMade;
    std::vector<std::uint8_t> bytes(halfMade ? static_cast<std::size_t>(length) : 0);
    halfMade = halfMade && fs.readAt(handle, bytes.data(), bytes.size(), 0) == length;
    if (halfMade && !allZero(bytes)) {
      FileHeader h;
      if (bytes.size() >= FileHeader::kSize) std::copy_n(bytes.begin(), FileHeader::kSize, h.bytes());
      const std::int64_t slot = h.slotSize();
      halfMade = bytes.size() >= FileHeader::kSize &&
                 h.kind() == static_cast<std::uint16_t>(FileKind::Data) && slot >= 6 &&
                 length < static_cast<std::int64_t>(FileHeader::kSize) + 2 * slot &&
                 !wholeEmptyStore(bytes, base);
    }
    if (!halfMade) {
      fs.close(handle);
      return false;
    }
  }
  // The index files first: a removal cut off leaves a data file that is
  // still recognised the next time.
  bool removed = true;
  for (const std::string& name : indexes) removed = fs.remove(name) && removed;
  if (handle >= 0) {
    removed = removed && fs.remove(dataName);
    fs.close(handle);
  }
  fs.syncDirectory(splitPath(dataName).first);
  return removed;
}

}  // namespace orbilo::store
