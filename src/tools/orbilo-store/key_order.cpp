/*
 * Compares keys byte by byte and, where duplicates are allowed, settles equal prefixes by their
 * numeric suffix.
 */
#include "tools/orbilo-store/key_order.h"

#include "tools/orbilo-store/raw_header.h"
#include "tools/orbilo-store/raw_integers.h"

namespace orbilo::storetools {

int comparePrefix(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                  std::size_t prefixLength) {
  for (std::size_t i = 0; i < prefixLength; ++i) {
    if (a[i] != b[i]) return static_cast<int>(a[i]) - static_cast<int>(b[i]);
    // Both keys end here, so bytes after the common NUL do not count.
    if (a[i] == 0) return 0;
  }
  return 0;
}

int compareKeys(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, std::size_t keyLength,
                bool duplicates) {
  // With duplicates, a keyLength of 13 gives a 10-byte prefix and the suffix in bytes 10 to 12.
  const std::size_t prefix = duplicates ? keyLength - kSuffixLength : keyLength;
  const int c = comparePrefix(a, b, prefix);
  if (c != 0 || !duplicates) return c;
  const std::uint32_t sa = readBe24(&a[prefix]);
  const std::uint32_t sb = readBe24(&b[prefix]);
  return sa < sb ? -1 : (sa > sb ? 1 : 0);
}

}  // namespace orbilo::storetools
