#pragma once
// One store file opened read-only with its header, its slot count and its
// free list walked. The header rules shared by both file kinds are checked
// here; the kind-specific ones by the data and index checks.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/orbilo-store/raw_file.h"
#include "tools/orbilo-store/raw_header.h"
#include "tools/orbilo-store/violations.h"

namespace orbilo::storetools {

struct SlotFile {
  std::string label;  // file name used in messages
  std::unique_ptr<RawFile> file;
  FileHeader header;
  std::uint32_t slots = 0;   // whole slots present in the file
  std::vector<bool> isFree;  // index = slot number
  std::uint32_t freeCount = 0;

  // Every slot, read in file order by loadImage(): a tree walk then reads
  // from memory instead of seeking to each page. Empty when not loaded.
  std::vector<std::uint8_t> image;

  [[nodiscard]] bool validSlot(std::uint32_t n) const { return n >= 1 && n <= slots; }
  [[nodiscard]] bool readSlot(std::uint32_t n, std::span<std::uint8_t> out) {
    const std::uint64_t at = static_cast<std::uint64_t>(n - 1) * header.slotSize();
    if (!image.empty() && n >= 1 && at + out.size() <= image.size()) {
      std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(at), out.size(), out.begin());
      return true;
    }
    return file->readAt(kHeaderSize + at, out);
  }
  // Reads all whole slots into image when they take at most `limit` bytes;
  // a file that cannot be read so far keeps reading slot by slot.
  void loadImage(std::size_t limit);
};

// What an index file may take in memory for its tree walk (a store of a
// million appointments has two of 75 MB).
inline constexpr std::size_t kIndexImageLimit = std::size_t{512} << 20;

// Opens the file and checks what both kinds promise. Returns nothing when the
// file cannot be read or has no usable slot size (the reason is recorded).
[[nodiscard]] std::optional<SlotFile> openSlotFile(const std::filesystem::path& path, std::uint16_t kind,
                                                   Violations& out);

// Name of a file as shown in messages: the file name without its directory.
[[nodiscard]] std::string fileLabel(const std::filesystem::path& path);

}  // namespace orbilo::storetools
