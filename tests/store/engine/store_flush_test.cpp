// btSync issues the independent syncs of each flush step together: three
// rounds for a whole store, with the data file's records on disk before any
// index header is declared clean; a failing sync in a round keeps what it
// could not commit marked. And the worker pool that runs a round's syncs.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "store/engine/sync_pool.h"
#include "tests/store/engine/fault_records.h"
#include "tests/store/engine/faulty_file_system.h"
#include "tests/store/engine/raw_index.h"

namespace orbilo::store::testing {
namespace {

// One save on a store whose files were all clean: what btSync does, in
// rounds of syncs, each file's events tagged with its extension.
struct SaveTrace {
  int rounds = 0;
  std::vector<std::string> events;  // ".nx0 M", ".dt S", "round", ...
};

SaveTrace traceOneSave(FaultyFileSystem& fs, StoreEngine& engine, int h, const std::string& base) {
  EXPECT_EQ(engine.btAdd(h, rec(999).data()), 1);
  fs.log.clear();
  EXPECT_EQ(engine.btSync(h), 1) << engine.btError();
  SaveTrace t;
  for (const auto& e : fs.log) {
    if (e.kind == 'r') {
      ++t.rounds;
      t.events.push_back("round");
      continue;
    }
    const std::string path = fs.pathOf(e.handle);
    const std::string ext = path.substr(base.size());
    const char what = e.kind == 's'                              ? 'S'
                      : e.offset == 89 && e.length == 2          ? 'M'
                      : e.offset == 0 && e.length == kHeaderSize ? 'H'
                                                                 : 'P';
    t.events.push_back(ext + " " + what);
  }
  return t;
}

TEST(StoreFlushTogether, ASaveTakesTwoRoundsOfSyncs) {
  FaultyFileSystem fs;
  StoreEngine engine(fs);
  const std::string base = (orbilo::testing::freshDirectory("flush") / "t").string();
  ASSERT_EQ(engine.btCreate(base, kSize, kKeys, true), 1);
  const int h = engine.btOpen(base);
  for (int i = 0; i < 60; ++i) ASSERT_EQ(engine.btAdd(h, rec(i).data()), 1);
  ASSERT_EQ(engine.btSync(h), 1);
  const SaveTrace t = traceOneSave(fs, engine, h, base);
  SCOPED_TRACE(::testing::PrintToString(t.events));
  EXPECT_EQ(t.rounds, 2) << "marks and records; pages and data header";
  std::size_t syncs = 0;
  for (const std::string& e : t.events) syncs += e.back() == 'S';
  EXPECT_EQ(syncs, 6u) << "the same syncs as one file after the other, the index headers' left out";

  // The order that matters, as positions in the trace.
  auto first = [&](const std::string& e) {
    return std::find(t.events.begin(), t.events.end(), e) - t.events.begin();
  };
  auto last = [&](const std::string& e) {
    return t.events.rend() - std::find(t.events.rbegin(), t.events.rend(), e) - 1;
  };
  const auto recordsSynced = first(".dt S");
  for (const char* ix : {".nx0", ".nx1"}) {
    const std::string x = ix;
    EXPECT_LT(first(x + " M"), first(x + " S")) << x << ": mark written, then synced";
    EXPECT_LT(first(x + " S"), first(x + " P")) << x << ": the mark durable before a page in place";
    EXPECT_LT(last(x + " P"), last(x + " H")) << x << ": pages before the clean header";
    EXPECT_LT(recordsSynced, first(x + " H")) << x << ": no index clean before the records are on disk";
  }
  EXPECT_LT(recordsSynced, first(".dt H")) << "records before the data file's clean header";
  const std::vector<std::string> afterLastRound(t.events.begin() + last("round") + 1, t.events.end());
  EXPECT_EQ(afterLastRound, (std::vector<std::string>{".dt S", ".nx0 S", ".nx1 S", ".nx0 H", ".nx1 H"}))
      << "the data header and the pages synced, then the index headers written";
  ASSERT_EQ(engine.btClose(h), 1);
  expectSound(base);
}

// Regression: when an index's page sync failed in the round that also synced
// the data file's clean header, the data file was not declared clean, so the
// next change in place went out under that clean header without a mark.
TEST(StoreFlushTogether, ACleanHeaderThatReachedTheDiskIsMarkedAgainBeforeTheNextChange) {
  FaultyFileSystem fs;
  StoreEngine engine(fs);
  const std::string base = (orbilo::testing::freshDirectory("damaged-flush") / "t").string();
  ASSERT_EQ(engine.btCreate(base, kSize, kKeys, true), 1);
  const int h = engine.btOpen(base);
  for (int i = 0; i < 60; ++i) ASSERT_EQ(engine.btAdd(h, rec(i).data()), 1);
  ASSERT_EQ(engine.btSync(h), 1);
  ASSERT_EQ(engine.btAdd(h, rec(99).data()), 1);
  // Round 1: two index marks and the records (syncs 1-3); round 2: the data
  // header (4), then the first index's pages (5).
  fs.arm(0, 5);
  fs.log.clear();
  ASSERT_EQ(engine.btSync(h), -1);
  ASSERT_EQ(fs.log.size() > 0 && fs.log.back().kind == 's', true);
  EXPECT_EQ(le16(readFile(base + ".dt"), kOpenMark), 0) << "the data file's clean header is on disk";
  fs.arm(0);
  Bytes buf(kSize);
  ASSERT_EQ(engine.btStart(h, buf.data()), 1);
  buf[20] ^= 1;  // not a key byte: only the record is written, in place
  ASSERT_EQ(engine.btWrite(h, buf.data()), 1) << engine.btError();
  EXPECT_EQ(le16(readFile(base + ".dt"), kOpenMark), 1) << "changed in place, so marked first";
  EXPECT_EQ(engine.btClose(h), -1) << "the index whose sync failed stays marked";
}

// Fails sync number N of a stream of saves, then the disk recovers: every
// save that btSync confirmed survives (after a repair if the store is left
// marked), and nothing is declared clean that a failed round did not commit.
class StoreSyncFailure : public ::testing::TestWithParam<int> {};

TEST_P(StoreSyncFailure, ConfirmedSavesSurviveAndTheStoreRepairs) {
  FaultyFileSystem fs;
  const std::string base = (orbilo::testing::freshDirectory("syncfail") / "f").string();
  std::set<std::string> confirmed;
  {
    StoreEngine engine(fs);
    ASSERT_EQ(engine.btCreate(base, kSize, kKeys, true), 1);
    const int h = engine.btOpen(base);
    for (int i = 0; i < 30; ++i) ASSERT_EQ(engine.btAdd(h, rec(i).data()), 1);
    ASSERT_EQ(engine.btSync(h), 1);
    for (int i = 0; i < 30; ++i) confirmed.insert("#" + std::to_string(i));
    fs.arm(0, GetParam());
    bool failed = false;
    for (int i = 30; i < 45; ++i) {
      const int added = engine.btAdd(h, rec(i).data());
      const int synced = engine.btSync(h);
      if (added == 1 && synced == 1) {
        EXPECT_FALSE(failed) << "no save is confirmed once a sync failed in this run";
        confirmed.insert("#" + std::to_string(i));
      }
      failed |= synced != 1;
    }
    EXPECT_TRUE(failed) << "the armed sync was reached";
    (void)engine.btClose(h);  // may fail after the injected fault; what it left is checked next
  }
  std::set<std::string> present;
  ASSERT_NO_FATAL_FAILURE(idsAfterRestart(base, kSize, present));
  for (const std::string& id : confirmed) EXPECT_TRUE(present.count(id)) << id << " lost";
  expectSound(base);
}

INSTANTIATE_TEST_SUITE_P(EverySyncOfASave, StoreSyncFailure, ::testing::Range(1, 25));

TEST(StoreSyncPool, EveryHandleSyncedOnceARoundAndFailuresReported) {
  std::mutex m;
  std::map<int, int> calls;
  std::atomic<int> running{0};
  std::atomic<int> mostAtOnce{0};
  SyncPool pool([&](int handle) {
    const int now = ++running;
    int seen = mostAtOnce.load();
    while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    {
      std::lock_guard lock(m);
      ++calls[handle];
    }
    --running;
    return handle % 3 != 0;  // multiples of 3 "fail"
  });
  for (int round = 0; round < 50; ++round) {
    const std::size_t n = 1 + static_cast<std::size_t>(round) % 12;  // beyond the worker count too
    std::vector<int> handles;
    for (std::size_t i = 0; i < n; ++i) handles.push_back(round * 100 + static_cast<int>(i));
    std::vector<char> done;
    pool.run(handles, done);
    ASSERT_EQ(done.size(), n);
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(done[i] != 0, handles[i] % 3 != 0) << handles[i];
    std::lock_guard lock(m);
    for (int hnd : handles) EXPECT_EQ(calls[hnd], 1) << hnd;
    EXPECT_EQ(running.load(), 0) << "run returns only when every sync is done";
  }
  EXPECT_GT(mostAtOnce.load(), 1) << "the syncs of a round overlap";
}

}  // namespace
}  // namespace orbilo::store::testing
