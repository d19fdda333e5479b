// Failing writes and syncs: the flush order that keeps a clean header off
// unwritten pages, and what a failure at any single write leaves behind.

#include <map>
#include <set>
#include <tuple>

#include "tests/store/engine/fault_records.h"
#include "tests/store/engine/faulty_file_system.h"
#include "tests/store/engine/raw_index.h"

namespace orbilo::store::testing {
namespace {

TEST(StoreDurability, PagesReachDiskBeforeTheCleanHeaderOfEachFile) {
  FaultyFileSystem fs;
  StoreEngine engine(fs);
  const std::string base = (orbilo::testing::freshDirectory("dur") / "d").string();
  ASSERT_EQ(engine.btCreate(base, kSize, kKeys, true), 1);
  const int h = engine.btOpen(base);
  ASSERT_GT(h, 0);
  for (int i = 0; i < 60; ++i) ASSERT_EQ(engine.btAdd(h, rec(i).data()), 1);
  ASSERT_EQ(engine.btSync(h), 1);
  std::map<std::string, std::uint64_t> flushedEnd;  // what the clean headers cover
  for (const char* ext : {".dt", ".nx0", ".nx1"})
    flushedEnd[base + ext] = std::filesystem::file_size(base + ext);
  fs.log.clear();
  ASSERT_EQ(engine.btAdd(h, rec(99).data()), 1);
  ASSERT_EQ(engine.btSync(h), 1);
  // A save leaves the indexes' marks held; closing clears them.
  ASSERT_EQ(engine.btClose(h), 1);
  std::set<int> handles;
  for (const auto& e : fs.log)
    if (e.kind != 'r') handles.insert(e.handle);
  ASSERT_EQ(handles.size(), 3u) << "data file and both indexes changed";
  for (int handle : handles) {
    // Per file: the data file's open mark (its change is an append, which
    // needs no sync first: a clean header with older counters never refers
    // to it), or an index's mark held since the first save; the slots, the
    // header, a sync; an index's clean header and a sync at close.
    std::string seq;
    for (const auto& e : fs.log) {
      if (e.handle != handle) continue;
      if (e.kind == 's')
        seq += 'S';
      else if (e.offset == 89 && e.length == 2)
        seq += 'M';
      else if (e.offset == 0 && e.length == kHeaderSize)
        seq += 'H';
      else
        seq += e.offset + e.length <= flushedEnd[fs.pathOf(handle)] ? 'P' : 'A';
    }
    const bool index = fs.pathOf(handle) != base + ".dt";
    SCOPED_TRACE(fs.pathOf(handle) + ": " + seq);
    ASSERT_GE(seq.size(), 4u);
    EXPECT_EQ(seq.find('M') == std::string::npos, index);
    if (!index) {
      EXPECT_EQ(seq[0], 'M');
    }
    const auto firstInPlace = seq.find('P');
    if (!index && firstInPlace != std::string::npos) {
      EXPECT_NE(seq.substr(0, firstInPlace).find('S'), std::string::npos) << "mark durable first";
    }
    const auto firstHeader = seq.find('H');
    ASSERT_NE(firstHeader, std::string::npos);
    EXPECT_GT(firstHeader, 0u) << "the slots before the header";
    EXPECT_EQ(seq.substr(firstHeader), index ? "HSHS" : "HS")
        << "the header synced after the slots, nothing written after it but the clean one at close";
  }
}

// Batched appends: records wait in memory, readable, and go out in one write
// at the sync; a failed write of the batch fails the sync and leaves the
// store marked, and repair keeps what the sync before had promised.
TEST(StoreBatchAppends, OneWriteForTheBatchAndAFailedOneFailsTheSync) {
  FaultyFileSystem fs;
  const std::string base = (orbilo::testing::freshDirectory("damaged-batch") / "b").string();
  {
    StoreEngine engine(fs);
    ASSERT_EQ(engine.btCreate(base, kSize, kKeys, true), 1);
    const int h = engine.btOpen(base);
    ASSERT_EQ(engine.btBatchAppends(h, true), 1);
    fs.log.clear();
    for (int i = 0; i < 40; ++i) ASSERT_EQ(engine.btAdd(h, rec(i).data()), 1);
    const auto dataWrites = [&] {
      int n = 0;
      for (const auto& e : fs.log)
        n += e.kind == 'w' && fs.pathOf(e.handle) == base + ".dt" && !(e.offset == 89 && e.length == 2);
      return n;
    };
    EXPECT_EQ(dataWrites(), 0) << "the records wait in memory";
    Bytes r = rec(7);
    ASSERT_EQ(engine.btRead(h, r.data()), 1);
    EXPECT_EQ(r, rec(7)) << "and are read from there";
    ASSERT_EQ(engine.btSync(h), 1);
    EXPECT_EQ(dataWrites(), 2) << "the batch in one write, then the clean header";

    for (int i = 40; i < 45; ++i) ASSERT_EQ(engine.btAdd(h, rec(i).data()), 1);
    fs.arm(1);  // the batch's write is the first at the sync
    EXPECT_EQ(engine.btSync(h), -1);
    EXPECT_EQ(engine.btClose(h), -1);
  }
  StoreEngine engine;
  EXPECT_LE(engine.btOpen(base), 0) << "left marked";
  ASSERT_EQ(engine.btRepair(base), 1) << engine.btError();
  const int h = engine.btOpen(base);
  ASSERT_GT(h, 0);
  // The 40 the first sync promised; the 5 after it may be there too (closing
  // wrote the batch again), but the store was never declared clean.
  const int count = engine.btCount(h);
  EXPECT_GE(count, 40);
  EXPECT_LE(count, 45);
  for (int i = 0; i < 40; ++i) {
    Bytes r = rec(i);
    EXPECT_EQ(engine.btRead(h, r.data()), 1) << i;
  }
  ASSERT_EQ(engine.btClose(h), 1);
}

// With batching on, deletes free their slots in memory: the free list works
// on them at once (the next add takes the slot freed last) and the sync
// writes them, side by side ones with one call; a failed write of them fails
// the sync and leaves the store marked, and repair keeps what the sync
// before had promised.
TEST(StoreBatchAppends, FreesWaitForTheSyncAndAFailedWriteFailsIt) {
  FaultyFileSystem fs;
  const std::string base = (orbilo::testing::freshDirectory("damaged-frees") / "f").string();
  auto deleteRecord = [](StoreEngine& engine, int h, int i) {
    Bytes r = rec(i);
    ASSERT_EQ(engine.btRead(h, r.data()), 1) << i;
    ASSERT_EQ(engine.btDelete(h), 1) << engine.btError();
  };
  const auto dataWrites = [&] {
    int n = 0;
    for (const auto& e : fs.log)
      n += e.kind == 'w' && fs.pathOf(e.handle) == base + ".dt" && !(e.offset == 89 && e.length == 2);
    return n;
  };
  {
    StoreEngine engine(fs);
    ASSERT_EQ(engine.btCreate(base, kSize, kKeys, true), 1);
    const int h = engine.btOpen(base);
    ASSERT_EQ(engine.btBatchAppends(h, true), 1);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(engine.btAdd(h, rec(i).data()), 1);  // slots 2 to 11
    ASSERT_EQ(engine.btSync(h), 1);
    fs.log.clear();
    for (int i : {1, 2, 6}) ASSERT_NO_FATAL_FAILURE(deleteRecord(engine, h, i));  // slots 3, 4, 8
    EXPECT_EQ(dataWrites(), 0) << "the frees wait in memory";
    ASSERT_EQ(engine.btAdd(h, rec(20).data()), 1);
    EXPECT_EQ(engine.currentRecord(h), 8) << "the slot freed last is taken first";
    ASSERT_EQ(engine.btSync(h), 1);
    EXPECT_EQ(dataWrites(), 3) << "the new record in place; slots 3 and 4 in one write; the header";
    EXPECT_EQ(engine.btCount(h), 8);
    ASSERT_EQ(engine.btClose(h), 1);
    expectSound(base);

    const int again = engine.btOpen(base);
    ASSERT_GT(again, 0);
    ASSERT_EQ(engine.btBatchAppends(again, true), 1);
    for (int i : {3, 4}) ASSERT_NO_FATAL_FAILURE(deleteRecord(engine, again, i));
    fs.arm(1);  // the frees' write is the first at the sync
    EXPECT_EQ(engine.btSync(again), -1);
    EXPECT_EQ(engine.btClose(again), -1);
  }
  StoreEngine engine;
  EXPECT_LE(engine.btOpen(base), 0) << "left marked";
  ASSERT_EQ(engine.btRepair(base), 1) << engine.btError();
  const int h = engine.btOpen(base);
  ASSERT_GT(h, 0);
  EXPECT_GE(engine.btCount(h), 6);
  for (int i : {0, 5, 7, 8, 9, 20}) {
    Bytes r = rec(i);
    EXPECT_EQ(engine.btRead(h, r.data()), 1) << i << ": saved, and not deleted since";
  }
  for (int i : {1, 2, 6}) {
    Bytes r = rec(i);
    EXPECT_EQ(engine.btRead(h, r.data()), 0) << i << ": its delete was saved";
  }
  ASSERT_EQ(engine.btClose(h), 1);
}

// A failed sync may have dropped pages that the system then reports as
// written: a later sync that succeeds proves nothing about them.
// Regression: the next btSync used to declare the file clean.
TEST(StoreDurability, FailedSyncKeepsTheOpenMarkAndReportsFailure) {
  FaultyFileSystem fs;
  const std::string base = (orbilo::testing::freshDirectory("dur") / "d").string();
  {
    StoreEngine engine(fs);
    ASSERT_EQ(engine.btCreate(base, kSize, kKeys, true), 1);
    const int h = engine.btOpen(base);
    ASSERT_EQ(engine.btAdd(h, rec(1).data()), 1);
    fs.arm(0, 3);  // the data file's sync, after the two indexes' marks
    EXPECT_EQ(engine.btSync(h), -1);
    EXPECT_EQ(engine.btError(), "btSync: flush failure");
    EXPECT_EQ(le16(readFile(base + ".dt"), kOpenMark), 1) << "not declared clean";
    fs.arm(0);
    EXPECT_EQ(engine.btSync(h), -1) << "nor by a later flush in this run";
    ASSERT_EQ(engine.btAdd(h, rec(2).data()), 1) << "the store goes on in memory";
    EXPECT_EQ(engine.btClose(h), -1);
    EXPECT_EQ(le16(readFile(base + ".dt"), kOpenMark), 1);
  }
  StoreEngine engine;
  EXPECT_EQ(engine.btOpen(base), 0) << "the next run is asked to repair";
  ASSERT_EQ(engine.btRepair(base), 1) << engine.btError();
  const int h = engine.btOpen(base);
  ASSERT_GT(h, 0);
  EXPECT_EQ(engine.btCount(h), 2);
  ASSERT_EQ(engine.btClose(h), 1);
  expectSound(base);
}

// The open mark itself may be among the dropped pages: after its sync failed
// it is written again before the sync that must precede a change in place.
TEST(StoreDurability, FailedMarkSyncWritesTheMarkAgain) {
  FaultyFileSystem fs;
  StoreEngine engine(fs);
  const std::string base = (orbilo::testing::freshDirectory("damaged-dur") / "d").string();
  ASSERT_EQ(engine.btCreate(base, kSize, kKeys, true), 1);
  int h = engine.btOpen(base);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(engine.btAdd(h, rec(i).data()), 1);
  ASSERT_EQ(engine.btClose(h), 1);
  h = engine.btOpen(base);
  Bytes buf(kSize);
  ASSERT_EQ(engine.btStart(h, buf.data()), 1);
  fs.log.clear();
  fs.arm(0, 1);  // the sync before the data file's first change in place
  EXPECT_EQ(engine.btWrite(h, buf.data()), -1);
  fs.arm(0);
  ASSERT_EQ(engine.btWrite(h, buf.data()), 1) << engine.btError();
  std::string seq;
  for (const auto& e : fs.log) {
    if (fs.pathOf(e.handle) != base + ".dt") continue;
    seq += e.kind == 's' ? 'S' : (e.offset == kOpenMark && e.length == 2 ? 'M' : 'P');
  }
  // The failed write puts the old bytes back at once: that write already
  // finds the mark gone from memory and writes it again.
  EXPECT_EQ(seq, "MMSPP") << "mark, (failed sync), mark again, sync, old record, new record";
  EXPECT_EQ(engine.btClose(h), -1) << "never declared clean in this run";
}

// Fails write number N of a stream of adds, deletes and overwrites; then the
// disk recovers. Whatever the engine answered, after closing the store either
// opens clean or is refused and repaired, and every record whose add was
// flushed successfully (and that was not deleted since) is there, with the
// files sound.
// With one cache slot every page change is written back at once, so failures
// also land in the middle of splits and merges; with the default cache they
// land in the runs a flush writes.
class StoreWriteFailure : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(StoreWriteFailure, LeavesAStoreThatOpensCleanOrRepairs) {
  FaultyFileSystem fs;
  const std::string base = (orbilo::testing::freshDirectory("fault") / "f").string();
  std::set<std::string> flushed;  // ids that must survive
  {
    StoreEngine engine(fs, std::get<1>(GetParam()));
    ASSERT_EQ(engine.btCreate(base, kSize, kKeys, true), 1);
    const int h = engine.btOpen(base);
    for (int i = 0; i < 40; ++i) {
      ASSERT_EQ(engine.btAdd(h, rec(i).data()), 1);
      flushed.insert("#" + std::to_string(i));
    }
    ASSERT_EQ(engine.btSync(h), 1);
    fs.arm(std::get<0>(GetParam()));
    std::set<std::string> pending = flushed;
    Bytes buf(kSize);
    for (int i = 40; i < 70; ++i) {
      if (engine.btAdd(h, rec(i).data()) == 1) pending.insert("#" + std::to_string(i));
      if (i % 5 == 0 && engine.btStart(h, buf.data()) == 1) {
        // Deleting frees the slot on disk at once, flushed or not.
        const std::string id = field(buf, 16, 16);
        flushed.erase(id);
        if (engine.btDelete(h) == 1) pending.erase(id);
      }
      if (i % 7 == 0 && engine.btEnd(h, buf.data()) == 1) {
        // An overwrite with new keys: the record must survive either way.
        Bytes moved = rec(500 + i);
        std::copy(buf.begin() + 16, buf.end(), moved.begin() + 16);
        (void)engine.btWrite(h, moved.data());  // under faults either result: checked after
      }
      if (i % 2 == 0 && engine.btSync(h) == 1) flushed = pending;
    }
    (void)engine.btClose(h);  // may fail after the injected fault; what it left is checked next
  }
  std::set<std::string> present;
  ASSERT_NO_FATAL_FAILURE(idsAfterRestart(base, kSize, present));
  for (const std::string& id : flushed) EXPECT_TRUE(present.count(id)) << id << " lost";
  expectSound(base);
}

INSTANTIATE_TEST_SUITE_P(EveryEarlyWrite, StoreWriteFailure,
                         ::testing::Combine(::testing::Range(1, 90, 4),
                                            ::testing::Values(5, 1, kDefaultCacheSlots)));

}  // namespace
}  // namespace orbilo::store::testing
