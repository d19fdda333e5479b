#pragma once
// The store's key order, restated independently of the engine: prefixes
// compare as unsigned bytes and end at a common NUL; with duplicates the
// 3-byte big-endian suffix after the prefix breaks ties.

#include <cstdint>
#include <span>

namespace orbilo::storetools {

// Compares the first prefixLength bytes; < 0, 0, > 0.
[[nodiscard]] int comparePrefix(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                                std::size_t prefixLength);

// Full order of two keys of an index (keyLength bytes each).
[[nodiscard]] int compareKeys(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                              std::size_t keyLength, bool duplicates);

}  // namespace orbilo::storetools
