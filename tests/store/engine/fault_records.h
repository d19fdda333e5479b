#pragma once
// The small store the fault and flush tests work on: 32-byte records with
// two 8-byte keys (duplicates allowed) that spread over many pages, and an id
// "#i" at offset 16 that tells which save a record came from.

#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/store/engine/store_fixture.h"

namespace orbilo::store::testing {

inline constexpr int kSize = 32;
inline std::int16_t kKeys[] = {0, 8, 8, 8, -1};

inline Bytes rec(int i) {
  char a[16], b[16];
  std::snprintf(a, sizeof a, "a%05d", (i * 7919) % 1000);
  std::snprintf(b, sizeof b, "b%03d", i % 37);
  return record(kSize, {{0, a}, {8, b}, {16, "#" + std::to_string(i)}});
}

}  // namespace orbilo::store::testing
