#pragma once
// The data file BASE.dt read raw: its header rules, the key-descriptor record
// (record 1) and, for the index checks, the key fields of every record in use.
//
// Record 1:
// | Offset    | Size | Contents                         |
// |-----------|------|----------------------------------|
// | 0         | 2    | number of keys k (1 to 10)       |
// | 2 + 4 i   | 2    | key i: offset within a record    |
// | 4 + 4 i   | 2    | key i: length (1 to 60)          |
// | 2 + 4 k   | rest | zero                             |

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "tools/orbilo-store/slot_file.h"
#include "tools/orbilo-store/violations.h"

namespace orbilo::storetools {

struct KeyField {
  int offset = 0;
  int length = 0;
  bool usable = false;  // lies inside the record with a length of 1 to 60
};

// Key fields are read once into memory when they take at most
// kPreloadLimit bytes (a store of a million appointments needs 58 MB);
// beyond that, as a damaged header can claim, each is read when asked for.
inline constexpr std::size_t kPreloadLimit = std::size_t{256} << 20;

struct DataFile {
  SlotFile slots;
  std::vector<KeyField> keys;  // empty when record 1 is unusable
  // fields[i] holds key i of record r at r * keys[i].length (usable keys only),
  // when preloaded.
  std::vector<std::vector<std::uint8_t>> fields;
  bool preloaded = false;
  std::vector<std::uint8_t> scratch;

  [[nodiscard]] bool inUse(std::uint32_t r) const { return r >= 2 && r <= slots.slots && !slots.isFree[r]; }
  // Key field of record r (in use, key usable); empty when it cannot be read.
  [[nodiscard]] std::span<const std::uint8_t> field(std::size_t key, std::uint32_t r) {
    const auto len = static_cast<std::size_t>(keys[key].length);
    if (preloaded) return std::span<const std::uint8_t>(fields[key]).subspan(r * len, len);
    scratch.resize(slots.header.slotSize());
    if (!slots.readSlot(r, scratch)) return {};
    return std::span<const std::uint8_t>(scratch).subspan(static_cast<std::size_t>(keys[key].offset), len);
  }
};

[[nodiscard]] std::optional<DataFile> loadDataFile(const std::filesystem::path& path,
                                                   std::size_t preloadLimit, Violations& out);

}  // namespace orbilo::storetools
