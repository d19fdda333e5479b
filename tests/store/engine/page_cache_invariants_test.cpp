// The page cache's bookkeeping broken on purpose, one rule at a time: the
// next call into the cache stops the program and names the rule. Built only
// where the rules are checked.

#include <cstring>
#include <functional>

#include "store/engine/file_layer.h"
#include "store/engine/page_cache.h"
#include "tests/store/engine/faulty_file_system.h"
#include "tests/store/engine/store_fixture.h"

namespace orbilo::store {

// A friend of the cache: reaches into its bookkeeping.
struct PageCacheTamper {
  // Walking from the newest slot along older should end at the oldest; with this link the walk
  // arrives back at the newest and goes round again.
  static void loopTheUseList(PageCache& c) {
    c.slots_[static_cast<std::size_t>(c.oldest_)].older = c.newest_;
  }
  static void miscountOccupied(PageCache& c) { ++c.occupied_; }
  static void stackAnOccupiedSlot(PageCache& c) { c.empties_.push_back(c.newest_); }
  // Copying the page number alone is enough to make a duplicate, since fill() puts pages of a
  // single file in the cache.
  static void holdAPageTwice(PageCache& c) {
    const PageCache::Slot& newest = c.slots_[static_cast<std::size_t>(c.newest_)];
    PageCache::Slot& older = c.slots_[static_cast<std::size_t>(newest.older)];
    older.page = newest.page;
  }
  // The flush comes first because the flag has to land on a slot that holds no page, and fill()
  // leaves pages in the slots.
  static void markAnEmptySlotChanged(PageCache& c) {
    ASSERT_EQ(c.flushCache(), 0);
    c.slots_.front().changed = true;
  }
  // Only the stamps change places; the links stay as they were, so list order and movedAt no
  // longer agree.
  static void swapTheNewestMoves(PageCache& c) {
    std::swap(
        c.slots_[static_cast<std::size_t>(c.newest_)].movedAt,
        c.slots_[static_cast<std::size_t>(c.slots_[static_cast<std::size_t>(c.newest_)].older)].movedAt);
  }
  static void shrinkTheCapacity(PageCache& c) { c.capacity_ = 1; }
  static void dropAPageBuffer(PageCache& c) { c.slots_.back().bytes.clear(); }
  // A cache of 5 slots is searched without the index, so one entry under whatever key already
  // breaks the rule.
  static void indexASmallCache(PageCache& c) { c.where_.insert(PageSlotIndex::keyOf(9, 9), 0); }
  static void dropAnIndexEntry(PageCache& c) {
    const PageCache::Slot& s = c.slots_[static_cast<std::size_t>(c.newest_)];
    c.where_.erase(PageSlotIndex::keyOf(s.file, s.page));
  }
  // Erasing before inserting keeps one entry for the key, so the page is still found in the index
  // and only the slot it leads to is wrong.
  static void pointTheIndexElsewhere(PageCache& c) {
    const PageCache::Slot& s = c.slots_[static_cast<std::size_t>(c.newest_)];
    c.where_.erase(PageSlotIndex::keyOf(s.file, s.page));
    c.where_.insert(PageSlotIndex::keyOf(s.file, s.page), s.older);
  }
};

namespace testing {
namespace {

struct BrokenRule {
  const char* what;
  int slots;  // 5: searched slot by slot; 20: through the index
  void (*tamper)(PageCache&);
  // A regular expression searched for in what the dying child prints to stderr, hence the ".*"
  // where the wording between is left open.
  const char* message;
};

class PageCacheInvariants : public ::testing::Test {
 protected:
  // A cache over one index file of 9 pages, all of them in the file; then
  // the odd ones written again, the even ones read.
  void fill(FileLayer& files) {
    const std::string path = (orbilo::testing::freshDirectory("invariants") / "c.nx0").string();
    ASSERT_EQ(files.lioCreate(path, 8, FileKind::Index, true), 0);
    file = files.lioOpen(path);
    ASSERT_GE(file, 0);
    // Pages are numbered from 1, so the first allocation must give 1 and the ninth 9.
    for (int i = 0; i < 9; ++i) ASSERT_EQ(files.lioAlloc(file), i + 1);
    const auto write = [&](std::uint32_t page) {
      std::uint8_t* bytes = files.cache().acquireWrite(file, page);
      ASSERT_NE(bytes, nullptr);
      std::memset(bytes, static_cast<int>(page), static_cast<std::size_t>(files.slotSize(file)));
    };
    for (std::uint32_t page = 1; page <= 9; ++page) write(page);
    ASSERT_EQ(files.cache().flushCache(), 0);
    // Nine pages do not fit into 5 slots but do fit into 20, so the small cases also make the
    // cache replace pages. Mixing writes and reads gives it both changed and unchanged ones.
    for (std::uint32_t page = 1; page <= 9; ++page) {
      if (page % 2 == 1)
        write(page);
      else
        ASSERT_NE(files.cache().acquireRead(file, page), nullptr);
    }
  }
  // Never armed here, so calls go through to the real files. As a fixture member it outlives the
  // FileLayer that each case builds on it.
  FaultyFileSystem fs;
  int file = -1;
};

TEST_F(PageCacheInvariants, EveryBrokenRuleStopsTheNextCallNamingIt) {
  // In this style the child starts the test program afresh and runs this test again up to its own
  // death statement, fill() included, instead of going on from a bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const BrokenRule cases[] = {
      {"use list in a circle", 5, &PageCacheTamper::loopTheUseList, "PageCache: rule 1 broken: .*circle"},
      {"occupied count", 5, &PageCacheTamper::miscountOccupied, "PageCache: rule 1 broken: the count"},
      {"occupied slot on the empty stack", 5, &PageCacheTamper::stackAnOccupiedSlot,
       "PageCache: rule 1 broken: a slot is on the empty stack"},
      {"page in two slots", 5, &PageCacheTamper::holdAPageTwice, "PageCache: rule 1 broken: two slots"},
      {"empty slot changed", 5, &PageCacheTamper::markAnEmptySlotChanged, "PageCache: rule 2 broken"},
      {"use list out of order", 5, &PageCacheTamper::swapTheNewestMoves,
       "PageCache: rule 3 broken: the use list"},
      {"more slots than capacity", 5, &PageCacheTamper::shrinkTheCapacity,
       "PageCache: rule 3 broken: more slots"},
      {"slot without buffer", 20, &PageCacheTamper::dropAPageBuffer,
       "PageCache: rule 5 broken: .*page buffer"},
      {"index in a small cache", 5, &PageCacheTamper::indexASmallCache,
       "PageCache: rule 5 broken: .*slot by slot"},
      {"page missing from the index", 20, &PageCacheTamper::dropAnIndexEntry,
       "PageCache: rule 5 broken: the index does not hold"},
      {"index leading to another slot", 20, &PageCacheTamper::pointTheIndexElsewhere,
       "PageCache: rule 5 broken: the index does not lead"},
  };
  for (const BrokenRule& c : cases) {
    SCOPED_TRACE(c.what);
    // A new layer for each case gives it a cache of the wanted size, with nothing carried over
    // from the case before.
    FileLayer files{fs, c.slots};
    fill(files);
    PageCache& cache = files.cache();
    // Untouched, the same calls pass.
    ASSERT_NE(cache.acquireRead(file, 1), nullptr);
    // Broken only in the child that dies, so the file layer closes cleanly.
    EXPECT_DEATH(
        {
          c.tamper(cache);
          (void)cache.acquireRead(file, 1);
        },
        c.message);
    // The first tampering died with its child, so the cache here is still whole and is broken
    // anew. Going in through discard shows that the rules are checked on more than the read path.
    EXPECT_DEATH(
        {
          c.tamper(cache);
          cache.discard(file);
        },
        c.message);
  }
}

}  // namespace
}  // namespace testing
}  // namespace orbilo::store
