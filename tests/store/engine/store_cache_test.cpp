// The page cache contract: which slot is reused, when a changed page is
// written back, and that a page handed out for writing is never written back
// with its old contents; for a large cache (found through its hash table)
// the same order, and a flush that writes runs of pages with one call.

#include <cstring>

#include "store/engine/file_layer.h"
#include "tests/store/engine/faulty_file_system.h"
#include "tests/store/engine/store_fixture.h"

namespace orbilo::store::testing {
namespace {

// One index file of `Pages` allocated pages behind a cache of `Slots`.
template <int Slots, int Pages>
class CacheOver : public ::testing::Test {
 protected:
  void SetUp() override {
    path = (orbilo::testing::freshDirectory("cache") / "c.nx0").string();
    ASSERT_EQ(files.lioCreate(path, 8, FileKind::Index, true), 0);
    file = files.lioOpen(path);
    ASSERT_GE(file, 0);
    pageSize = files.slotSize(file);
    for (int i = 0; i < Pages; ++i) ASSERT_EQ(files.lioAlloc(file), i + 1);
  }
  void fill(std::uint32_t page, std::uint8_t value) {
    std::uint8_t* p = files.cache().acquireWrite(file, page);
    ASSERT_NE(p, nullptr);
    std::memset(p, value, static_cast<std::size_t>(pageSize));
  }
  std::uint8_t onDisk(std::uint32_t page) {
    const Bytes b = readFile(path);
    const std::size_t at = kHeaderSize + (page - 1) * static_cast<std::size_t>(pageSize);
    return at < b.size() ? b[at] : 0xEE;  // 0xEE: not in the file yet
  }
  const CacheStats& stats() { return files.cache().stats(); }

  FaultyFileSystem fs;  // fails nothing until armed
  FileLayer files{fs, Slots};
  std::string path;
  int file = -1;
  int pageSize = 0;
};

using StoreCache = CacheOver<5, 8>;
// Twenty slots: above the size searched slot by slot.
using LargeStoreCache = CacheOver<20, 40>;

TEST_F(StoreCache, ChangedPagesReachTheFileOnlyWhenEvictedOrFlushed) {
  for (std::uint32_t p = 1; p <= 5; ++p) fill(p, static_cast<std::uint8_t>(p));
  EXPECT_EQ(stats().writes, 0u);
  EXPECT_EQ(onDisk(1), 0xEE);
  fill(6, 6);  // the sixth page evicts the least recently used: page 1
  EXPECT_EQ(stats().writes, 1u);
  EXPECT_EQ(onDisk(1), 1);
  EXPECT_EQ(onDisk(2), 0xEE);
  ASSERT_NE(files.cache().acquireRead(file, 2), nullptr);  // a hit keeps page 2
  EXPECT_EQ(stats().hits, 1u);
  fill(7, 7);  // now page 3 is the oldest
  EXPECT_EQ(onDisk(3), 3);
  EXPECT_NE(onDisk(2), 2) << "page 2 stayed in the cache";
  const std::uint8_t* back = files.cache().acquireRead(file, 1);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back[0], 1) << "read back from the file";
  EXPECT_EQ(stats().reads, 1u);
  ASSERT_EQ(files.cache().flushCache(), 0);
  for (std::uint32_t p : {2u, 4u, 5u, 6u, 7u}) EXPECT_EQ(onDisk(p), p) << p;
  EXPECT_EQ(stats().writes, 7u) << "pages 1, 3 on eviction, five at the flush; page 1 clean";
  ASSERT_EQ(files.cache().flushCache(), 0);
  EXPECT_EQ(stats().writes, 7u) << "an empty cache writes nothing";
}

TEST_F(StoreCache, RewritingACachedPageDropsItsOldContents) {
  fill(1, 0xAA);
  fill(1, 0xBB);
  ASSERT_EQ(files.cache().flushCache(), 0);
  EXPECT_EQ(stats().writes, 1u);
  EXPECT_EQ(onDisk(1), 0xBB);
}

TEST_F(StoreCache, CloseWritesBackAndPagesBeyondTheFileAreRefused) {
  for (std::uint32_t p = 1; p <= 8; ++p) fill(p, static_cast<std::uint8_t>(0x10 + p));
  ASSERT_EQ(files.lioClose(file), 0);
  EXPECT_EQ(onDisk(8), 0x18) << "closing flushes the cache";
  file = files.lioOpen(path);
  ASSERT_GE(file, 0);
  EXPECT_EQ(files.cache().acquireRead(file, 9), nullptr) << "beyond the file";
  const std::uint8_t* page = files.cache().acquireRead(file, 1);
  ASSERT_NE(page, nullptr) << "a failed read leaves the cache usable";
  EXPECT_EQ(page[0], 0x11);
}

// A B-tree change writes several pages one after the other; refusing one
// of them for the failed write-back of another would leave the change half
// made in memory. So the page is handed out, the victim keeps its page, and
// both reach the file at the next flush that can write.
TEST_F(StoreCache, AFailedWriteBackKeepsTheVictimAndStillHandsOutThePage) {
  for (std::uint32_t p = 1; p <= 5; ++p) fill(p, static_cast<std::uint8_t>(p));
  fs.arm(1);  // the write-back of page 1 fails
  fill(6, 6);
  fs.arm(0);
  const std::uint8_t* kept = files.cache().acquireRead(file, 1);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept[0], 1) << "page 1 is still the cache's own copy";
  EXPECT_EQ(onDisk(1), 0xEE);
  ASSERT_EQ(files.cache().flushCache(), 0);
  for (std::uint32_t p = 1; p <= 6; ++p) EXPECT_EQ(onDisk(p), p) << p;
  for (std::uint32_t p = 1; p <= 6; ++p) fill(p, static_cast<std::uint8_t>(0x20 + p));
  EXPECT_EQ(onDisk(1), 0x21) << "emptied, the cache holds five pages again";
}

TEST_F(LargeStoreCache, EvictsTheLeastRecentlyUsedPageAsTheSmallOneDoes) {
  for (std::uint32_t p = 1; p <= 20; ++p) fill(p, static_cast<std::uint8_t>(p));
  EXPECT_EQ(stats().writes, 0u);
  fill(21, 21);
  EXPECT_EQ(stats().writes, 1u);
  EXPECT_EQ(onDisk(1), 1);
  ASSERT_NE(files.cache().acquireRead(file, 2), nullptr);
  fill(22, 22);
  EXPECT_EQ(onDisk(3), 3) << "page 2 was used since, page 3 is the oldest";
  EXPECT_NE(onDisk(2), 2);
  const std::uint8_t* back = files.cache().acquireRead(file, 1);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back[0], 1);
  EXPECT_EQ(stats().reads, 1u);
}

TEST_F(LargeStoreCache, AFlushWritesEachRunOfConsecutivePagesWithOneCall) {
  // Changed out of order: 1..10, 12, 13 and 30; page 11 is only read.
  fill(11, 0x11);
  ASSERT_EQ(files.cache().flushCache(), 0);
  for (std::uint32_t p : {30u, 5u, 1u, 13u, 2u, 3u, 12u, 4u, 10u, 9u, 8u, 7u, 6u})
    fill(p, static_cast<std::uint8_t>(0x40 + p));
  ASSERT_NE(files.cache().acquireRead(file, 11), nullptr);
  const int writesBefore = fs.writesSeen();
  ASSERT_EQ(files.cache().flushCache(), 0);
  EXPECT_EQ(stats().writes, 1u + 13u);
  EXPECT_EQ(stats().writeCalls, 1u + 3u) << "1-10, 12-13 and 30";
  EXPECT_EQ(fs.writesSeen() - writesBefore, 3)
      << "the three runs; the open mark is set since the first flush";
  for (std::uint32_t p : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 12u, 13u, 30u})
    EXPECT_EQ(onDisk(p), 0x40 + p) << p;
}

TEST_F(LargeStoreCache, ARunThatFailsStaysInTheCacheUntilTheDiskIsBack) {
  for (std::uint32_t p = 1; p <= 6; ++p) fill(p, static_cast<std::uint8_t>(0x60 + p));
  fill(20, 0x80);
  fs.arm(3);  // the open mark and the first run pass, the run of page 20 fails
  EXPECT_EQ(files.cache().flushCache(), -1);
  EXPECT_EQ(onDisk(1), 0x61);
  EXPECT_EQ(onDisk(20), 0xEE);
  fs.arm(0);
  ASSERT_EQ(files.cache().flushCache(), 0);
  EXPECT_EQ(onDisk(20), 0x80);
  EXPECT_EQ(stats().writes, 7u) << "the written run is not written again";
}

}  // namespace
}  // namespace orbilo::store::testing
