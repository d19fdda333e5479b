// btSync issues the independent syncs of a save together: one round once
// the indexes' marks are held, with a record that may tear on disk before
// any index page names it; a failing sync in a round keeps what it could
// not commit marked. And the worker pool that runs a round's syncs.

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

// A save after the first one of a session: the indexes' marks are held from
// the first save on, so one round syncs the records, the pages and every
// header; only a record that straddles a 4 KiB page boundary (and so may
// tear) is synced in a round of its own before any index page names it.
struct SaveCase {
  const char* name;
  int recordsBefore;  // the traced record goes to slot recordsBefore + 2
  int rounds;
  std::size_t syncs;
};

class StoreFlushRounds : public ::testing::TestWithParam<SaveCase> {};

TEST_P(StoreFlushRounds, OneRoundUnlessTheRecordMayTear) {
  const SaveCase& c = GetParam();
  FaultyFileSystem fs;
  StoreEngine engine(fs);
  const std::string base = (orbilo::testing::freshDirectory("flush") / "t").string();
  ASSERT_EQ(engine.btCreate(base, kSize, kKeys, true), 1);
  const int h = engine.btOpen(base);
  for (int i = 0; i < c.recordsBefore; ++i) ASSERT_EQ(engine.btAdd(h, rec(i).data()), 1);
  ASSERT_EQ(engine.btSync(h), 1);
  const SaveTrace t = traceOneSave(fs, engine, h, base);
  SCOPED_TRACE(::testing::PrintToString(t.events));
  EXPECT_EQ(t.rounds, c.rounds);
  std::size_t syncs = 0;
  for (const std::string& e : t.events) syncs += e.back() == 'S';
  EXPECT_EQ(syncs, c.syncs);

  // The order that matters, as positions in the trace.
  const auto npos = static_cast<std::ptrdiff_t>(t.events.size());
  auto first = [&](const std::string& e) {
    return std::find(t.events.begin(), t.events.end(), e) - t.events.begin();
  };
  auto last = [&](const std::string& e) {
    return t.events.rend() - std::find(t.events.rbegin(), t.events.rend(), e) - 1;
  };
  for (const char* ix : {".nx0", ".nx1"}) {
    const std::string x = ix;
    EXPECT_EQ(first(x + " M"), npos) << x << ": the mark held since the first save, not written again";
    ASSERT_LT(first(x + " P"), npos) << x << ": its pages went back";
    EXPECT_LT(last(x + " P"), first(x + " H")) << x << ": pages, then the header with the counts";
    EXPECT_LT(first(x + " H"), last(x + " S")) << x << ": the header synced";
    if (c.rounds == 2) {
      EXPECT_LT(first(".dt S"), first(x + " P")) << x << ": a record that may tear first";
    }
  }
  EXPECT_LT(first(".dt H"), last(".dt S")) << "the data file's clean header synced";
  for (auto e = t.events.begin() + last("round") + 1; e != t.events.end(); ++e)
    EXPECT_EQ(e->back(), 'S') << "nothing written after the last round";
  ASSERT_EQ(engine.btClose(h), 1);
  expectSound(base);
}

// Slot n starts at 157 + (n - 1) * 32: slot 62 lies within one page, slot
// 124 (bytes 4093 to 4124) straddles the first page boundary.
INSTANTIATE_TEST_SUITE_P(Saves, StoreFlushRounds,
                         ::testing::Values(SaveCase{"WithinOnePage", 60, 1, 3},
                                           SaveCase{"AcrossAPageBoundary", 122, 2, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first save of a session makes the indexes' marks durable before any
// of their pages or headers is written; closing clears them in one round.
TEST(StoreFlushTogether, TheFirstSaveMarksTheIndexesAndClosingClearsThem) {
  FaultyFileSystem fs;
  StoreEngine engine(fs);
  const std::string base = (orbilo::testing::freshDirectory("flush-marks") / "t").string();
  ASSERT_EQ(engine.btCreate(base, kSize, kKeys, true), 1);
  int h = engine.btOpen(base);
  for (int i = 0; i < 30; ++i) ASSERT_EQ(engine.btAdd(h, rec(i).data()), 1);
  ASSERT_EQ(engine.btSync(h), 1);
  ASSERT_EQ(engine.btClose(h), 1);
  h = engine.btOpen(base);
  const SaveTrace t = traceOneSave(fs, engine, h, base);
  SCOPED_TRACE(::testing::PrintToString(t.events));
  EXPECT_EQ(t.rounds, 2) << "the marks; then records, pages and headers";
  const auto at = [&](const std::string& e) {
    return std::find(t.events.begin(), t.events.end(), e) - t.events.begin();
  };
  for (const char* ix : {".nx0", ".nx1"}) {
    const std::string x = ix;
    EXPECT_LT(at(x + " M"), at(x + " S")) << x;
    EXPECT_LT(at(x + " S"), at(x + " P")) << x << ": the mark durable before a page in place";
    EXPECT_EQ(le16(readFile(base + x), kOpenMark), 1) << x << ": held after the save";
  }
  EXPECT_EQ(le16(readFile(base + ".dt"), kOpenMark), 0) << "the data file is clean after each save";
  fs.log.clear();
  ASSERT_EQ(engine.btClose(h), 1);
  int rounds = 0;
  for (const auto& e : fs.log) rounds += e.kind == 'r';
  EXPECT_EQ(rounds, 1) << "both clean headers synced together";
  for (const char* ix : {".nx0", ".nx1"}) EXPECT_EQ(le16(readFile(base + ix), kOpenMark), 0) << ix;
  expectSound(base);
}

// A writer at rest gives its marks back with syncs of their own and stays
// open; the save after that makes the marks durable again before any page
// or header is written, as the first save of a session does.
TEST(StoreFlushTogether, AtRestTheMarksAreClearedAndTheNextSaveMarksThemFirst) {
  FaultyFileSystem fs;
  StoreEngine engine(fs);
  const std::string base = (orbilo::testing::freshDirectory("flush-rest") / "t").string();
  ASSERT_EQ(engine.btCreate(base, kSize, kKeys, true), 1);
  const int h = engine.btOpen(base);
  for (int i = 0; i < 30; ++i) ASSERT_EQ(engine.btAdd(h, rec(i).data()), 1);
  ASSERT_EQ(engine.btSync(h), 1);
  fs.log.clear();
  ASSERT_EQ(engine.btRest(h), 1) << engine.btError();
  std::vector<std::string> events;
  for (const auto& e : fs.log)
    events.push_back(e.kind == 'r' ? "round" : fs.pathOf(e.handle).substr(base.size()) + " " + e.kind);
  EXPECT_EQ(events, (std::vector<std::string>{".nx0 w", ".nx1 w", "round", ".nx0 s", ".nx1 s"}))
      << "both clean headers, synced together";
  for (const char* ix : {".nx0", ".nx1"}) EXPECT_EQ(le16(readFile(base + ix), kOpenMark), 0) << ix;
  EXPECT_EQ(engine.probe(base).state, StoreState::Locked) << "still open for writing";
  fs.log.clear();
  EXPECT_EQ(engine.btRest(h), 1) << "nothing held: nothing to do";
  EXPECT_TRUE(fs.log.empty());

  const SaveTrace t = traceOneSave(fs, engine, h, base);
  SCOPED_TRACE(::testing::PrintToString(t.events));
  EXPECT_EQ(t.rounds, 2) << "the marks; then records, pages and headers";
  const auto at = [&](const std::string& e) {
    return std::find(t.events.begin(), t.events.end(), e) - t.events.begin();
  };
  for (const char* ix : {".nx0", ".nx1"}) {
    const std::string x = ix;
    EXPECT_LT(at(x + " M"), at(x + " S")) << x;
    EXPECT_LT(at(x + " S"), at(x + " P")) << x << ": the mark durable before a page in place";
    EXPECT_EQ(le16(readFile(base + x), kOpenMark), 1) << x << ": held again after the save";
  }
  ASSERT_EQ(engine.btRest(h), 1);
  Bytes r = rec(999);
  ASSERT_EQ(engine.btRead(h, r.data()), 1) << "the saved record is there";
  ASSERT_EQ(engine.btClose(h), 1);
  expectSound(base);
}

// What keeps a writer from resting: a change since its last save, or a
// reader holding the store. Nothing is written, the marks stay held, and
// once the change is saved or the reader gone the same call clears them.
struct RestRefusal {
  const char* name;
  // Makes the change or opens the reader; gives the reader's handle, or 0.
  int (*hold)(StoreEngine& engine, int h, StoreEngine& reader, const std::string& base);
};

const RestRefusal kRestRefusals[] = {
    {"AnAdd",
     [](StoreEngine& engine, int h, StoreEngine&, const std::string&) {
       EXPECT_EQ(engine.btAdd(h, rec(500).data()), 1);
       return 0;
     }},
    {"AWriteInPlace",
     [](StoreEngine& engine, int h, StoreEngine&, const std::string&) {
       Bytes r = rec(3);
       EXPECT_EQ(engine.btRead(h, r.data()), 1);
       r[20] = '!';  // no key byte: only the record
       EXPECT_EQ(engine.btWrite(h, r.data()), 1);
       return 0;
     }},
    {"AKeyMovedWithinItsPage",
     [](StoreEngine& engine, int h, StoreEngine&, const std::string&) {
       Bytes r = rec(5);
       EXPECT_EQ(engine.btRead(h, r.data()), 1);
       r[11] = 'z';  // only index 1's leaf changes, in the cache
       EXPECT_EQ(engine.btWrite(h, r.data()), 1);
       return 0;
     }},
    {"ADelete",
     [](StoreEngine& engine, int h, StoreEngine&, const std::string&) {
       Bytes r = rec(7);
       EXPECT_EQ(engine.btRead(h, r.data()), 1);
       EXPECT_EQ(engine.btDelete(h), 1);
       return 0;
     }},
    {"ABatchedAdd",
     [](StoreEngine& engine, int h, StoreEngine&, const std::string&) {
       EXPECT_EQ(engine.btBatchAppends(h, true), 1);
       EXPECT_EQ(engine.btAdd(h, rec(501).data()), 1);
       return 0;
     }},
    {"AReaderBeside",
     [](StoreEngine&, int, StoreEngine& reader, const std::string& base) {
       const int rh = reader.btOpenReadOnly(base);
       EXPECT_GT(rh, 0) << reader.btError();
       return rh;
     }},
};

class StoreRestRefused : public ::testing::TestWithParam<RestRefusal> {};

TEST_P(StoreRestRefused, NothingWrittenAndTheMarksKept) {
  FaultyFileSystem fs;
  StoreEngine engine(fs);
  StoreEngine reader;
  const std::string base = (orbilo::testing::freshDirectory("flush-rest-refused") / "t").string();
  ASSERT_EQ(engine.btCreate(base, kSize, kKeys, true), 1);
  const int h = engine.btOpen(base);
  for (int i = 0; i < 30; ++i) ASSERT_EQ(engine.btAdd(h, rec(i).data()), 1);
  ASSERT_EQ(engine.btSync(h), 1);
  const int rh = GetParam().hold(engine, h, reader, base);
  fs.log.clear();
  EXPECT_EQ(engine.btRest(h), 0) << engine.btError();
  EXPECT_EQ(engine.changeHeldOffBy(), rh > 0 ? 0 : -1) << "a reader is told, a pending change is not";
  for (const auto& e : fs.log) EXPECT_NE(e.kind, 'w') << "nothing written";
  for (const char* ix : {".nx0", ".nx1"}) EXPECT_EQ(le16(readFile(base + ix), kOpenMark), 1) << ix;
  if (rh > 0) {
    ASSERT_EQ(reader.btClose(rh), 1);
  } else {
    ASSERT_EQ(engine.btBatchAppends(h, false), 1);
    ASSERT_EQ(engine.btSync(h), 1) << engine.btError();
  }
  EXPECT_EQ(engine.btRest(h), 1) << engine.btError();
  for (const char* ix : {".nx0", ".nx1"}) EXPECT_EQ(le16(readFile(base + ix), kOpenMark), 0) << ix;
  ASSERT_EQ(engine.btClose(h), 1);
  expectSound(base);
}

INSTANTIATE_TEST_SUITE_P(Changes, StoreRestRefused, ::testing::ValuesIn(kRestRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// A key moved within its page leaves the index's counts as they were: the
// save must find the index by its changed page all the same, sync it and
// let readers in again.
TEST(StoreFlushTogether, AnIndexChangedInItsPagesAloneIsSavedToo) {
  FaultyFileSystem fs;
  StoreEngine engine(fs);
  const std::string base = (orbilo::testing::freshDirectory("flush-pages") / "t").string();
  ASSERT_EQ(engine.btCreate(base, kSize, kKeys, true), 1);
  const int h = engine.btOpen(base);
  for (int i = 0; i < 30; ++i) ASSERT_EQ(engine.btAdd(h, rec(i).data()), 1);
  ASSERT_EQ(engine.btSync(h), 1);
  Bytes r = rec(5);
  ASSERT_EQ(engine.btRead(h, r.data()), 1);
  r[11] = 'z';  // key 1 "b005" becomes "b00z", next to it in the same leaf
  ASSERT_EQ(engine.btWrite(h, r.data()), 1) << engine.btError();
  fs.log.clear();
  ASSERT_EQ(engine.btSync(h), 1) << engine.btError();
  std::vector<std::string> events;
  for (const auto& e : fs.log)
    if (e.kind != 'r' && fs.pathOf(e.handle) == base + ".nx1")
      events.push_back(e.kind == 's' ? "S" : e.offset == 0 && e.length == kHeaderSize ? "H" : "P");
  EXPECT_EQ(events, (std::vector<std::string>{"P", "H", "S"})) << "its page, its header, synced";
  StoreEngine reader;
  const int rh = reader.btOpenReadOnly(base);
  ASSERT_GT(rh, 0) << "readers come in after the save: " << reader.btError();
  EXPECT_EQ(reader.btClose(rh), 1);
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
  // One round: the data file with its clean header (sync 1), then the first
  // index's pages and header (2).
  fs.arm(0, 2);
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
