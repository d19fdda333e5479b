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

#include "slot_file.h"
#include "violations.h"

namespace orbilo::storetools {

struct KeyField {
  int offset = 0;
  int length = 0;
  bool usable = false;  // lies inside the record with a length of 1 to 60
};

struct DataFile {
  SlotFile slots;
  std::vector<KeyField> keys;  // empty when record 1 is unusable
  // fields[i] holds key i of record r at r * keys[i].length (usable keys only).
  std::vector<std::vector<std::uint8_t>> fields;

  [[nodiscard]] bool inUse(std::uint32_t r) const {
    return r >= 2 && r <= slots.slots && !slots.isFree[r];
  }
  [[nodiscard]] std::span<const std::uint8_t> field(std::size_t key, std::uint32_t r) const {
    const auto len = static_cast<std::size_t>(keys[key].length);
    return std::span<const std::uint8_t>(fields[key]).subspan(r * len, len);
  }
};

[[nodiscard]] std::optional<DataFile> loadDataFile(const std::filesystem::path& path, Violations& out);

}  // namespace orbilo::storetools
