#pragma once
// One store file opened read-only with its header, its slot count and its
// free list walked. The header rules shared by both file kinds are checked
// here; the kind-specific ones by the data and index checks.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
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

  [[nodiscard]] bool validSlot(std::uint32_t n) const { return n >= 1 && n <= slots; }
  [[nodiscard]] bool readSlot(std::uint32_t n, std::span<std::uint8_t> out) {
    return file->readAt(kHeaderSize + static_cast<std::uint64_t>(n - 1) * header.slotSize(), out);
  }
};

// Opens the file and checks what both kinds promise. Returns nothing when the
// file cannot be read or has no usable slot size (the reason is recorded).
[[nodiscard]] std::optional<SlotFile> openSlotFile(const std::filesystem::path& path, std::uint16_t kind,
                                                   Violations& out);

// Name of a file as shown in messages: the file name without its directory.
[[nodiscard]] std::string fileLabel(const std::filesystem::path& path);

}  // namespace orbilo::storetools
