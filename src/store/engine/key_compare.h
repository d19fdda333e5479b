#pragma once
// Key comparison of the B-tree indexes.
//
// A key of an index with stored length L is its prefix (the key field's
// bytes: L - 3 of them when equal keys are allowed, else L) followed, with
// duplicates, by a 3-byte big-endian sequence number, the duplicate suffix.
// Prefixes compare byte by byte as unsigned values up to the first common
// NUL; equal prefixes are ordered by their suffixes.

#include <cstdint>

namespace orbilo::store {

struct KeyFormat {
  int length = 0;  // stored key length L
  bool duplicates = false;
  int prefix() const { return duplicates ? length - 3 : length; }
};

// a[i] - b[i] at the first differing byte of the first n bytes, 0 when they
// agree up to n bytes or up to a common NUL.
inline int comparePrefix(const std::uint8_t* a, const std::uint8_t* b, int n) {
  for (int i = 0; i < n; ++i) {
    if (a[i] != b[i]) return static_cast<int>(a[i]) - static_cast<int>(b[i]);
    if (a[i] == 0) return 0;
  }
  return 0;
}

// Full comparison, suffix included.
int compareKeys(const std::uint8_t* a, const std::uint8_t* b, const KeyFormat& f);

// Comparison during an insertion: a search key a whose suffix is still 0 that
// meets an equal prefix is given the next sequence number (dupCounter is
// incremented) and sorts after it.
int compareForInsert(std::uint8_t* a, const std::uint8_t* b, const KeyFormat& f, std::uint32_t& dupCounter);

}  // namespace orbilo::store
