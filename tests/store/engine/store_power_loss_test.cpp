// Power losses at every moment of a create and of unsynced adds, each with
// many mixes of the pages that reached the disk (power_loss_file_system.h):
// what the next run finds must be made again (a cut create) or repaired
// into a store that holds every record a sync promised and no record that
// was never written whole. And a create never removes a store that holds
// anything.

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "tests/store/engine/power_loss_file_system.h"

namespace orbilo::store::testing {
namespace {

namespace fs = std::filesystem;

// The planner's appointment layout: 196-byte records, keys at 136 and 166.
constexpr int kSize = 196;
std::int16_t kKeys[] = {136, 29, 166, 29, -1};

// Every crash state after each event from `from` on: all pages kept, none,
// and up to 2^4 mixes (all of them when there are that few).
template <typename Check>
void everyPowerLoss(const PowerLossFileSystem& recorded, std::size_t from, const fs::path& dir, Check check) {
  for (std::size_t n = from; n <= recorded.events(); ++n) {
    const std::size_t k = recorded.undecided(n);
    const std::size_t mixes = k < 4 ? std::size_t{1} << k : 16;
    std::mt19937 rng(static_cast<unsigned>(n));
    for (std::size_t mix = 0; mix < mixes + 2; ++mix) {
      std::vector<bool> keep(k);
      for (std::size_t i = 0; i < k; ++i)
        keep[i] = mix == mixes       ? true
                  : mix == mixes + 1 ? false
                  : k < 4            ? ((mix >> i) & 1) != 0
                                     : (rng() & 1) != 0;
      recorded.materialize(
          n, [&](std::size_t i) { return keep[i]; }, dir);
      SCOPED_TRACE("power loss after event " + std::to_string(n) + ", mix " + std::to_string(mix));
      check(n);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST(StorePowerLoss, CreateCutOffIsMadeAgainOnTheNextCreate) {
  const fs::path root = orbilo::testing::freshDirectory("damaged-create");
  PowerLossFileSystem recorded;
  {
    StoreEngine engine(recorded);
    ASSERT_EQ(engine.btCreate((root / "s").string(), kSize, kKeys, true), 1) << engine.btError();
  }
  int madeAgain = 0;
  const fs::path dir = root / "after";
  everyPowerLoss(recorded, 0, dir, [&](std::size_t) {
    StoreEngine engine;
    const int created = engine.btCreate((dir / "s").string(), kSize, kKeys, true);
    EXPECT_GE(created, 0) << engine.btError();
    madeAgain += created == 1;
    const int h = engine.btOpen((dir / "s").string());
    ASSERT_GT(h, 0) << engine.btError();
    EXPECT_EQ(engine.btCount(h), 0);
    EXPECT_EQ(engine.btClose(h), 1);
  });
  // The last states are the whole store, which a create leaves alone.
  EXPECT_GT(madeAgain, 0);
}

// What a create must leave alone: each case builds files under "s" in dir.
struct KeptCase {
  const char* name;
  void (*build)(const fs::path& dir);
};

void storeWithRecords(const fs::path& dir) {
  StoreEngine engine;
  ASSERT_EQ(engine.btCreate((dir / "s").string(), kSize, kKeys, true), 1);
  const int h = engine.btOpen((dir / "s").string());
  const Bytes r = record(kSize, {{0, "Zahnarzt"}, {136, "20270104"}, {166, "B"}});
  ASSERT_EQ(engine.btAdd(h, r.data()), 1);
  ASSERT_EQ(engine.btClose(h), 1);
}

const KeptCase kKept[] = {
    {"WholeEmptyStore",
     [](const fs::path& dir) {
       StoreEngine engine;
       ASSERT_EQ(engine.btCreate((dir / "s").string(), kSize, kKeys, true), 1);
     }},
    {"RecordsWithAnIndexMissing",
     [](const fs::path& dir) {
       storeWithRecords(dir);
       fs::remove(dir / "s.nx1");
     }},
    {"RecordsLeftOpen",
     [](const fs::path& dir) {
       storeWithRecords(dir);
       Bytes d = readFile(dir / "s.dt");
       putLe16(d, kOpenMark, 1);
       writeFile(dir / "s.dt", d);
     }},
    {"AnIndexWithKeysButNoDataFile",
     [](const fs::path& dir) {
       storeWithRecords(dir);
       fs::remove(dir / "s.dt");
     }},
    {"NoStoreAtAll",
     [](const fs::path& dir) {
       writeFile(dir / "s.dt", Bytes{'k', 'e', 'i', 'n', '\n'});
     }},
    {"AForeignFileUnderAnIndexName",
     [](const fs::path& dir) {
       writeFile(dir / "s.nx1", Bytes{'f', 'r', 'e', 'm', 'd'});
     }},
};

class StoreCreateKeeps : public ::testing::TestWithParam<KeptCase> {};

TEST_P(StoreCreateKeeps, EveryFileAsItWas) {
  const fs::path dir = orbilo::testing::freshDirectory(std::string("damaged-") + GetParam().name);
  GetParam().build(dir);
  std::map<fs::path, Bytes> before;
  for (const auto& entry : fs::directory_iterator(dir)) before[entry.path()] = readFile(entry.path());
  StoreEngine engine;
  EXPECT_EQ(engine.btCreate((dir / "s").string(), kSize, kKeys, true), 0);
  std::map<fs::path, Bytes> after;
  for (const auto& entry : fs::directory_iterator(dir)) after[entry.path()] = readFile(entry.path());
  EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(StorePowerLoss, StoreCreateKeeps, ::testing::ValuesIn(kKept),
                         [](const auto& info) { return std::string(info.param.name); });

// Records of the planner's shape; every third one ends in empty fields and
// every fifth has nothing but its number before the keys, so that some sound
// records look, on one side of a page boundary, like a free slot.
Bytes appointment(int id) {
  const std::string n = std::to_string(id);
  Bytes r =
      record(kSize, {{0, n}, {136, "2027" + n}, {166, id % 3 == 0 ? "B" : "Raum " + n + " Besprechung"}});
  if (id % 5 != 0)
    for (int i = 8; i < 136; ++i)
      r[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>('a' + (id + i) % 26);
  return r;
}

TEST(StorePowerLoss, RepairKeepsWhatASyncPromisedAndNoTornRecord) {
  const fs::path root = orbilo::testing::freshDirectory("damaged-torn");
  const std::string base = (root / "s").string();
  PowerLossFileSystem recorded;
  std::set<Bytes> promised;  // by the first sync
  std::set<Bytes> later;     // by the second
  std::set<Bytes> written;
  std::size_t from = 0;
  std::size_t secondSync = 0;
  {
    // The default cache: index pages go back only in a flush, after the
    // records they name are on disk.
    StoreEngine engine(recorded, kDefaultCacheSlots);
    ASSERT_EQ(engine.btCreate(base, kSize, kKeys, true), 1);
    const int h = engine.btOpen(base);
    ASSERT_GT(h, 0);
    for (int id = 1; id <= 60; ++id) {
      promised.insert(appointment(id));
      ASSERT_EQ(engine.btAdd(h, appointment(id).data()), 1);
    }
    ASSERT_EQ(engine.btSync(h), 1);
    written = promised;
    from = recorded.events();
    // Slots 62, 83 and 103 straddle a page boundary; a sync in between
    // leaves its index headers unsynced, as every save does.
    for (int id = 61; id <= 110; ++id) {
      written.insert(appointment(id));
      ASSERT_EQ(engine.btAdd(h, appointment(id).data()), 1);
      if (id <= 85) later.insert(appointment(id));
      if (id == 85) {
        ASSERT_EQ(engine.btSync(h), 1);
        secondSync = recorded.events();
      }
    }
    ASSERT_EQ(engine.btClose(h), 1);
  }
  const fs::path dir = root / "after";
  everyPowerLoss(recorded, from, dir, [&](std::size_t n) {
    StoreEngine engine;
    const std::string after = (dir / "s").string();
    int h = engine.btOpen(after);
    if (h <= 0) {
      ASSERT_EQ(engine.btRepair(after), 1) << engine.btError();
      h = engine.btOpen(after);
    }
    ASSERT_GT(h, 0) << engine.btError();
    std::set<Bytes> found;
    Bytes buf(kSize);
    for (int r = engine.btStart(h, buf.data()); r == 1 && found.insert(buf).second;
         r = engine.btNext(h, buf.data()))
      EXPECT_TRUE(written.count(buf)) << "a record never written whole: " << field(buf, 0, 8);
    for (const Bytes& r : promised) EXPECT_TRUE(found.count(r)) << "promised record lost: " << field(r, 0, 8);
    if (n >= secondSync) {
      for (const Bytes& r : later) EXPECT_TRUE(found.count(r)) << "promised record lost: " << field(r, 0, 8);
    }
    EXPECT_EQ(engine.btClose(h), 1);
  });
}

// A session of saves, one change each: the indexes' marks are held from the
// first save on, so most saves sync the records and the index pages in one
// round; slots 21 and 41 straddle a page boundary, and their saves sync the
// record first. At every moment of every later save, in any mix of pages,
// the next run finds each save before it whole (after a repair where the
// marks ask for one) and nothing that was never written whole; a delete or
// an overwrite in progress leaves the record as it was or as it became.
TEST(StorePowerLoss, EachSaveOfASessionSurvivesAndNoTornRecord) {
  const fs::path root = orbilo::testing::freshDirectory("damaged-session");
  const std::string base = (root / "s").string();
  PowerLossFileSystem recorded;
  struct Save {
    std::size_t events;          // the log's length when btSync returned
    std::map<int, Bytes> holds;  // id -> record, as the save left the store
    int changing;                // the id the save after it changes in place (0: an add)
  };
  std::vector<Save> saves;
  std::set<Bytes> written;
  std::size_t from = 0;
  {
    StoreEngine engine(recorded, kDefaultCacheSlots);
    ASSERT_EQ(engine.btCreate(base, kSize, kKeys, true), 1);
    const int h = engine.btOpen(base);
    ASSERT_GT(h, 0);
    std::map<int, Bytes> holds;
    for (int id = 1; id <= 15; ++id) {
      holds[id] = appointment(id);
      ASSERT_EQ(engine.btAdd(h, holds[id].data()), 1);
    }
    ASSERT_EQ(engine.btSync(h), 1);
    from = recorded.events();
    saves.push_back({from, holds, 0});
    auto save = [&](int changing) {
      ASSERT_EQ(engine.btSync(h), 1) << engine.btError();
      saves.back().changing = changing;
      saves.push_back({recorded.events(), holds, 0});
    };
    auto find = [&](int id) {
      Bytes r = holds[id];
      ASSERT_EQ(engine.btRead(h, r.data()), 1) << id;
    };
    for (int id = 16; id <= 42; ++id) {
      holds[id] = appointment(id);
      ASSERT_EQ(engine.btAdd(h, holds[id].data()), 1);
      save(0);
      if (id == 25) {
        ASSERT_NO_FATAL_FAILURE(find(4));
        ASSERT_EQ(engine.btDelete(h), 1);
        holds.erase(4);
        save(4);
      }
      if (id == 35) {
        ASSERT_NO_FATAL_FAILURE(find(7));
        Bytes changed = holds[7];
        changed[20] = '!';  // no key byte: only the record, in place
        written.insert(changed);
        ASSERT_EQ(engine.btWrite(h, changed.data()), 1);
        holds[7] = changed;
        save(7);
      }
    }
    for (const auto& [id, r] : holds) written.insert(r);
    written.insert(appointment(4));
    written.insert(appointment(7));
    ASSERT_EQ(engine.btClose(h), 1);
  }
  const fs::path dir = root / "after";
  everyPowerLoss(recorded, from, dir, [&](std::size_t n) {
    StoreEngine engine;
    const std::string after = (dir / "s").string();
    int h = engine.btOpen(after);
    if (h <= 0) {
      ASSERT_EQ(engine.btRepair(after), 1) << engine.btError();
      h = engine.btOpen(after);
    }
    ASSERT_GT(h, 0) << engine.btError();
    std::set<Bytes> found;
    Bytes buf(kSize);
    for (int r = engine.btStart(h, buf.data()); r == 1 && found.insert(buf).second;
         r = engine.btNext(h, buf.data()))
      EXPECT_TRUE(written.count(buf)) << "a record never written whole: " << field(buf, 0, 8);
    // The last save that returned before the power loss.
    const auto last =
        std::find_if(saves.rbegin(), saves.rend(), [&](const Save& s) { return s.events <= n; });
    ASSERT_NE(last, saves.rend());
    for (const auto& [id, r] : last->holds) {
      if (id == last->changing) continue;  // the change under way may have landed
      EXPECT_TRUE(found.count(r)) << "saved record lost: " << field(r, 0, 8);
    }
    if (last->holds.count(4) == 0) {
      EXPECT_FALSE(found.count(appointment(4))) << "a saved delete undone";
    }
    EXPECT_EQ(engine.btClose(h), 1);
  });
}

// A writer that rests between saves: a power loss while it clears its held
// marks leaves every save whole (after a repair where a mark is left); once
// the rest is done and until the next change, the store opens as it is,
// with no repair; the save after a rest marks the indexes again first, so
// a power loss amid it repairs into every save before it.
TEST(StorePowerLoss, ARestingWriterLeavesAStoreThatOpensClean) {
  const fs::path root = orbilo::testing::freshDirectory("damaged-rest");
  const std::string base = (root / "s").string();
  PowerLossFileSystem recorded;
  struct Save {
    std::size_t events;  // the log's length when btSync returned
    int records;         // appointments 1..records, as the save left the store
  };
  std::vector<Save> saves;
  // From the end of a rest to the first event of the next change.
  std::vector<std::pair<std::size_t, std::size_t>> rested;
  std::size_t from = 0;
  {
    StoreEngine engine(recorded, kDefaultCacheSlots);
    ASSERT_EQ(engine.btCreate(base, kSize, kKeys, true), 1);
    const int h = engine.btOpen(base);
    ASSERT_GT(h, 0);
    int records = 0;
    auto addAndSave = [&](int n) {
      if (!rested.empty() && rested.back().second == 0) rested.back().second = recorded.events();
      for (int i = 0; i < n; ++i) ASSERT_EQ(engine.btAdd(h, appointment(++records).data()), 1);
      ASSERT_EQ(engine.btSync(h), 1) << engine.btError();
      saves.push_back({recorded.events(), records});
    };
    auto rest = [&] {
      ASSERT_EQ(engine.btRest(h), 1) << engine.btError();
      rested.emplace_back(recorded.events(), 0);
    };
    ASSERT_NO_FATAL_FAILURE(addAndSave(15));
    from = recorded.events();
    ASSERT_NO_FATAL_FAILURE(addAndSave(1));
    ASSERT_NO_FATAL_FAILURE(rest());
    ASSERT_NO_FATAL_FAILURE(addAndSave(1));
    ASSERT_NO_FATAL_FAILURE(addAndSave(6));  // slot 21 straddles a page boundary
    ASSERT_NO_FATAL_FAILURE(rest());
    rested.back().second = recorded.events();
    ASSERT_EQ(engine.btClose(h), 1);
  }
  ASSERT_EQ(rested.size(), 2U);
  const fs::path dir = root / "after";
  int openedClean = 0;
  everyPowerLoss(recorded, from, dir, [&](std::size_t n) {
    StoreEngine engine;
    const std::string after = (dir / "s").string();
    const bool atRest = std::any_of(rested.begin(), rested.end(),
                                    [&](const auto& r) { return r.first <= n && n <= r.second; });
    int h = engine.btOpen(after);
    if (atRest) {
      EXPECT_GT(h, 0) << "a rested store opens without a repair: " << engine.btError();
      openedClean += h > 0;
    }
    if (h <= 0) {
      ASSERT_EQ(engine.btRepair(after), 1) << engine.btError();
      h = engine.btOpen(after);
    }
    ASSERT_GT(h, 0) << engine.btError();
    std::set<Bytes> found;
    Bytes buf(kSize);
    for (int r = engine.btStart(h, buf.data()); r == 1 && found.insert(buf).second;
         r = engine.btNext(h, buf.data())) {
    }
    const auto last =
        std::find_if(saves.rbegin(), saves.rend(), [&](const Save& s) { return s.events <= n; });
    ASSERT_NE(last, saves.rend());
    for (int id = 1; id <= last->records; ++id)
      EXPECT_TRUE(found.count(appointment(id))) << "saved record lost: " << id;
    for (const Bytes& r : found) {
      bool known = false;
      for (int id = 1; id <= saves.back().records && !known; ++id) known = r == appointment(id);
      EXPECT_TRUE(known) << "a record never written whole: " << field(r, 0, 8);
    }
    EXPECT_EQ(engine.btCount(h), static_cast<int>(found.size()));
    EXPECT_EQ(engine.btClose(h), 1);
  });
  EXPECT_GT(openedClean, 0);
}

}  // namespace
}  // namespace orbilo::store::testing
