/*
 * Orders keys by prefix, then by suffix where duplicates are allowed; compareForInsert also
 * numbers a new duplicate by writing into the search key.
 */
#include "store/engine/key_compare.h"

#include "store/engine/byte_order.h"

namespace orbilo::store {

namespace {

int compareSuffix(const std::uint8_t* a, const std::uint8_t* b) {
  const std::uint32_t x = getBe24(a);
  const std::uint32_t y = getBe24(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace

int compareKeys(const std::uint8_t* a, const std::uint8_t* b, const KeyFormat& f) {
  const int p = f.prefix();
  const int c = comparePrefix(a, b, p);
  if (c != 0 || !f.duplicates) return c;
  return compareSuffix(a + p, b + p);
}

int compareForInsert(std::uint8_t* a, const std::uint8_t* b, const KeyFormat& f, std::uint32_t& dupCounter) {
  const int p = f.prefix();
  const int c = comparePrefix(a, b, p);
  if (c != 0 || !f.duplicates) return c;
  // With dupCounter at 7, a gets suffix 8; later comparisons of the same a then go by suffix
  // instead of numbering it again.
  if (getBe24(a + p) == 0) {
    ++dupCounter;
    putBe24(a + p, dupCounter & 0xFFFFFF);
    return 1;
  }
  return compareSuffix(a + p, b + p);
}

}  // namespace orbilo::store
