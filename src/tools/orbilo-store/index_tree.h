#pragma once
// Walks an index file's B-tree in key order, checking the page rules on the
// way: page numbers inside the file and not free, every page reached once
// (a cycle or a shared child is reported, not followed), 1 to 14 keys in the
// root and 7 to 14 in every other page, leaves with no children and inner
// pages with all of theirs, every leaf at the same depth, at most 10 levels.
//
// Precondition: the file's keyLength is 1..60 and its slotSize is the page
// size for it (the index check tests that before walking).

#include <cstdint>
#include <functional>
#include <span>

#include "tools/orbilo-store/slot_file.h"
#include "tools/orbilo-store/violations.h"

namespace orbilo::storetools {

struct TreeShape {
  std::uint32_t pages = 0;  // pages reached from the root
  int depth = 0;            // levels down to the leaves, 0 when empty
  std::uint64_t keys = 0;   // keys met
};

using KeyVisitor =
    std::function<void(std::span<const std::uint8_t> key, std::uint32_t record, std::uint32_t page)>;

// Visits every readable key in ascending position; reached[p] tells afterwards
// which pages the tree uses.
[[nodiscard]] TreeShape walkIndexTree(SlotFile& f, Violations& out, const KeyVisitor& visit,
                                      std::vector<bool>& reached);

}  // namespace orbilo::storetools
