#pragma once
// Record 1 of a data file: the key descriptors. Little-endian; stored in
// files, never move a field.
//
// OFFSET    SIZE CONTENTS
//      0       2 number of keys k (1..10)
//  2 + 4*i     2 key i: offset of the key field in a record
//  4 + 4*i     2 key i: length of the key field (1..60)
//  2 + 4*k  rest zero

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "store/engine/byte_order.h"
#include "store/engine/store_engine.h"

namespace orbilo::store {

inline constexpr int kMaxKeys = 10;

constexpr int descriptorRecordSize(int keys) { return 2 + 4 * keys; }
static_assert(descriptorRecordSize(kMaxKeys) == 42);

struct KeyDescriptors {
  int count = 0;
  std::array<KeyDescriptor, kMaxKeys> keys{};

  // Fills a whole record of dataSize bytes.
  void encode(std::uint8_t* record, int dataSize) const {
    std::memset(record, 0, static_cast<std::size_t>(dataSize));
    putLe16(record, static_cast<std::uint16_t>(count));
    for (int i = 0; i < count; ++i) {
      putLe16(record + 2 + 4 * static_cast<std::ptrdiff_t>(i),
              static_cast<std::uint16_t>(keys[static_cast<std::size_t>(i)].offset));
      putLe16(record + 4 + 4 * static_cast<std::ptrdiff_t>(i),
              static_cast<std::uint16_t>(keys[static_cast<std::size_t>(i)].length));
    }
  }

  // Whether these are exactly the keys of `layout`, in its order.
  [[nodiscard]] bool matches(const StoreLayout& layout) const {
    if (static_cast<std::size_t>(count) != layout.keys.size()) return false;
    for (int i = 0; i < count; ++i) {
      const KeyDescriptor a = keys[static_cast<std::size_t>(i)];
      const KeyDescriptor b = layout.keys[static_cast<std::size_t>(i)];
      if (a.offset != b.offset || a.length != b.length) return false;
    }
    return true;
  }

  // The keys of `layout` (at most kMaxKeys of them).
  void assign(const StoreLayout& layout) {
    count = static_cast<int>(std::min<std::size_t>(layout.keys.size(), kMaxKeys));
    for (int i = 0; i < count; ++i)
      keys[static_cast<std::size_t>(i)] = layout.keys[static_cast<std::size_t>(i)];
  }

  // False when the record cannot describe keys of records of dataSize bytes.
  [[nodiscard]] bool decode(const std::uint8_t* record, int dataSize) {
    if (dataSize < descriptorRecordSize(1)) return false;
    count = getLe16(record);
    if (count < 1 || count > kMaxKeys || descriptorRecordSize(count) > dataSize) return false;
    for (int i = 0; i < count; ++i) {
      const int offset = static_cast<std::int16_t>(getLe16(record + 2 + 4 * static_cast<std::ptrdiff_t>(i)));
      const int length = static_cast<std::int16_t>(getLe16(record + 4 + 4 * static_cast<std::ptrdiff_t>(i)));
      if (offset < 0 || length < 1 || length > 60 || offset + length > dataSize) return false;
      keys[static_cast<std::size_t>(i)] = {static_cast<std::int16_t>(offset),
                                           static_cast<std::int16_t>(length)};
    }
    return true;
  }
};

}  // namespace orbilo::store
