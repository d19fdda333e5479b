// The page cache's hash table against a plain map: random inserts and
// erases, the table growing under them and small enough that probe chains
// wrap around its end and run into each other, so a wrong back-shift on
// erase or a lost entry on growth shows.

#include "store/engine/page_slot_index.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace orbilo::store::testing {
namespace {

TEST(PageSlotIndex, AgreesWithAMapThroughCollidingInsertsAndErases) {
  // At most `capacity` keys at a time: the table stays at 16, 16 or
  // grows to 128 entries.
  for (const std::size_t capacity : {1u, 7u, 40u}) {
    SCOPED_TRACE("capacity " + std::to_string(capacity));
    PageSlotIndex index;
    std::map<std::uint64_t, int> model;
    std::mt19937 rng(static_cast<unsigned>(capacity));
    for (int step = 0; step < 20000; ++step) {
      // Few files and pages, so keys come back after being erased.
      const auto key = PageSlotIndex::keyOf(static_cast<int>(rng() % 3), 1 + rng() % 60);
      if (model.count(key)) {
        index.erase(key);
        model.erase(key);
      } else if (model.size() < capacity) {
        index.insert(key, step);
        model[key] = step;
      }
      if (step % 97 == 0) {
        for (int file = 0; file < 3; ++file)
          for (std::uint32_t page = 1; page <= 60; ++page) {
            const auto k = PageSlotIndex::keyOf(file, page);
            const auto it = model.find(k);
            ASSERT_EQ(index.find(k), it == model.end() ? -1 : it->second)
                << "file " << file << " page " << page;
          }
      }
    }
    index.clear();
    for (const auto& [key, slot] : model) EXPECT_EQ(index.find(key), -1);
  }
}

}  // namespace
}  // namespace orbilo::store::testing
