#pragma once
// Verifies a store by reading its files raw, independently of the engine:
// header fields, free lists (in range, no cycles, zeroed, counted), the
// B-tree rules of every index (see index_tree.h), strictly ascending keys,
// keyCount, every record in use present exactly once in every index under
// its own key, and the data file's usedCount equal to keyCount + 1.
// Nothing is ever written.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/orbilo-store/data_file.h"
#include "tools/orbilo-store/index_tree.h"
#include "tools/orbilo-store/raw_header.h"
#include "tools/orbilo-store/violations.h"

namespace orbilo::storetools {

struct FileSummary {
  bool present = false;
  std::string label;
  FileHeader header;
  std::uint64_t bytes = 0;
  std::uint32_t slots = 0;
  std::uint32_t freeSlots = 0;
};

struct IndexSummary {
  FileSummary file;
  TreeShape tree;
};

struct CheckReport {
  Violations violations;
  FileSummary data;
  std::vector<KeyField> keys;
  std::vector<IndexSummary> indexes;

  [[nodiscard]] bool sound() const { return violations.count() == 0; }
};

// base is the store's name without extension (BASE.dt, BASE.nx0, ...).
// Key fields of up to preloadLimit bytes are held in memory (data_file.h).
[[nodiscard]] CheckReport checkStore(const std::string& base, std::size_t preloadLimit = kPreloadLimit);

// Name of a store file: BASE.dt for index -1, else BASE.nx<index>.
[[nodiscard]] std::string storeFileName(const std::string& base, int index);

}  // namespace orbilo::storetools
