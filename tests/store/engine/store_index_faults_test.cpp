// Failures while an index is removed: the store either goes on working with
// every record reachable, or refuses everything but btClose; no operation
// ever reaches a file it closed, and what is left on disk opens clean or is
// repaired with every record.

#include <set>
#include <tuple>
#include <vector>

#include "tests/store/engine/faulty_file_system.h"
#include "tests/store/engine/raw_index.h"

namespace orbilo::store::testing {
namespace {

constexpr int kSize = 32;
constexpr int kFlushed = 30;
constexpr int kPending = 5;
std::int16_t kThreeKeys[] = {0, 8, 8, 8, 16, 8, -1};

Bytes rec(int i) {
  char a[16], b[16], c[16];
  std::snprintf(a, sizeof a, "a%05d", (i * 7919) % 1000);
  std::snprintf(b, sizeof b, "b%03d", i % 37);
  std::snprintf(c, sizeof c, "c%03d", (i * 13) % 41);
  return record(kSize, {{0, a}, {8, b}, {16, c}, {24, "#" + std::to_string(i)}});
}

std::string idOf(const Bytes& r) { return field(r, 24, 8); }

// A store of three indexes with kFlushed records flushed and kPending more
// only in the data file and the cache, so that flushing has pages to write.
int prepare(StoreEngine& engine, const std::string& base, std::set<std::string>& ids) {
  EXPECT_EQ(engine.btCreate(base, kSize, kThreeKeys, true), 1) << engine.btError();
  const int h = engine.btOpen(base);
  EXPECT_GT(h, 0) << engine.btError();
  for (int i = 0; i < kFlushed + kPending; ++i) {
    EXPECT_EQ(engine.btAdd(h, rec(i).data()), 1) << engine.btError();
    ids.insert(idOf(rec(i)));
    if (i + 1 == kFlushed) {
      EXPECT_EQ(engine.btSync(h), 1) << engine.btError();
    }
  }
  return h;
}

std::set<std::string> idsInOrder(StoreEngine& engine, int h) {
  std::set<std::string> ids;
  Bytes buf(kSize);
  for (int r = engine.btStart(h, buf.data()); r == 1; r = engine.btNext(h, buf.data())) {
    ids.insert(idOf(buf));
    if (engine.btStatus() == kStatusEnd) break;
  }
  return ids;
}

// Opens what a run left behind in a fresh engine, repairing it when it is
// refused; the records it holds and its number of indexes.
std::set<std::string> reopenedIds(const std::string& base, int* keys) {
  StoreEngine engine;
  int h = engine.btOpen(base);
  if (h <= 0) {
    EXPECT_EQ(engine.btRepair(base), 1) << engine.btError();
    h = engine.btOpen(base);
  }
  EXPECT_GT(h, 0) << engine.btError();
  if (h <= 0) return {};
  *keys = engine.keyCount(h);
  std::set<std::string> ids = idsInOrder(engine, h);
  EXPECT_EQ(engine.btCount(h), static_cast<std::int32_t>(ids.size())) << engine.btError();
  EXPECT_EQ(engine.btClose(h), 1) << engine.btError();
  return ids;
}

// {failing write, failing sync}, counted from the btDelInx call.
std::vector<std::tuple<int, int>> everyWriteAndSync() {
  std::vector<std::tuple<int, int>> cases;
  for (int w = 1; w <= 24; ++w) cases.emplace_back(w, 0);
  for (int s = 1; s <= 12; ++s) cases.emplace_back(0, s);
  return cases;
}

// Regression: when flushing a later index failed while btDelInx closed and
// renamed the indexes behind the removed one, the store kept listing the
// closed file-table entry as an index, and the next btAdd encoded a page
// for that cleared entry with a negative length (memory corruption).
class StoreDelInxFailure : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(StoreDelInxFailure, NoOperationReachesAClosedIndex) {
  FaultyFileSystem fs;
  const std::string base = (orbilo::testing::freshDirectory("delinx") / "d").string();
  std::set<std::string> ids;
  {
    StoreEngine engine(fs);
    const int h = prepare(engine, base, ids);
    fs.arm(std::get<0>(GetParam()), std::get<1>(GetParam()));
    const int removed = engine.btDelInx(h, 0);
    fs.arm(0);
    ASSERT_TRUE(removed == 1 || removed == -1) << removed;
    if (removed == 1) {
      EXPECT_EQ(engine.keyCount(h), 2);
    } else {
      EXPECT_NE(engine.btError().find("btDelInx: "), std::string::npos);
    }

    const int added = engine.btAdd(h, rec(99).data());
    if (added == 1) {
      ids.insert(idOf(rec(99)));
      EXPECT_EQ(idsInOrder(engine, h), ids) << "a store that goes on must show every record";
      EXPECT_EQ(engine.btCount(h), static_cast<std::int32_t>(ids.size())) << engine.btError();
    } else {
      EXPECT_EQ(added, -1);
      EXPECT_EQ(engine.btError(), "btAdd: store unusable after a failed index change (1)");
    }
    (void)engine.btClose(h);  // may fail after the injected fault; what it left is checked next
  }
  int keys = 0;
  EXPECT_EQ(reopenedIds(base, &keys), ids);
  EXPECT_TRUE(keys == 2 || keys == 3) << keys;
  expectSound(base);
}

INSTANTIATE_TEST_SUITE_P(EveryWriteAndSync, StoreDelInxFailure, ::testing::ValuesIn(everyWriteAndSync()),
                         [](const auto& info) {
                           return "write" + std::to_string(std::get<0>(info.param)) + "_sync" +
                                  std::to_string(std::get<1>(info.param));
                         });

TEST(StoreDelInx, FailedRenameLeavesAStoreThatOnlyCloses) {
  FaultyFileSystem fs;
  const std::string base = (orbilo::testing::freshDirectory("delinx") / "r").string();
  std::set<std::string> ids;
  {
    StoreEngine engine(fs);
    const int h = prepare(engine, base, ids);
    fs.failRenames(true);
    EXPECT_EQ(engine.btDelInx(h, 0), -1);
    EXPECT_EQ(engine.btError(), "btDelInx: could not rename index " + base + ".nx1");
    fs.failRenames(false);
    Bytes buf(kSize);
    EXPECT_EQ(engine.btAdd(h, rec(99).data()), -1);
    EXPECT_EQ(engine.btStart(h, buf.data()), -1);
    EXPECT_EQ(engine.btSync(h), -1);
    EXPECT_EQ(engine.btAddInx(h, 0, 4), -1);
    EXPECT_EQ(engine.btClose(h), -1) << "the data file keeps its open mark";
    EXPECT_EQ(engine.btClose(h), -1) << "the handle is free";
    EXPECT_EQ(engine.btError(), "btClose: bad fd given (1)");
  }
  EXPECT_EQ(le16(readFile(base + ".dt"), kOpenMark), 1);
  StoreEngine engine;
  EXPECT_EQ(engine.btOpen(base), 0) << "a store left half-renamed is refused";
  int keys = 0;
  EXPECT_EQ(reopenedIds(base, &keys), ids);
  EXPECT_EQ(keys, 3) << "record 1 still names three indexes";
  expectSound(base);
}

TEST(StoreDelInx, MarksTheDataFileBeforeTheFirstFileGoes) {
  FaultyFileSystem fs;
  const std::string base = (orbilo::testing::freshDirectory("damaged-delinx") / "m").string();
  std::set<std::string> ids;
  StoreEngine engine(fs);
  const int h = prepare(engine, base, ids);
  ASSERT_EQ(engine.btSync(h), 1);
  fs.failRenames(true);  // stops the removal right after the first file is gone
  ASSERT_EQ(engine.btDelInx(h, 1), -1);
  EXPECT_FALSE(std::filesystem::exists(base + ".nx1"));
  EXPECT_EQ(le16(readFile(base + ".dt"), kOpenMark), 1)
      << "a crash here must leave the store refused, not clean with an index missing";
  EXPECT_EQ(engine.btClose(h), -1);
}

TEST(StoreDelInx, RemovingTheFirstOfThreeKeepsEveryRecord) {
  const std::string base = (orbilo::testing::freshDirectory("delinx") / "k").string();
  std::set<std::string> ids;
  {
    StoreEngine engine;
    const int h = prepare(engine, base, ids);
    ASSERT_EQ(engine.btDelInx(h, 0), 1) << engine.btError();
    EXPECT_EQ(engine.keyCount(h), 2);
    EXPECT_EQ(engine.keyDescriptor(h, 0).offset, 8);
    EXPECT_EQ(engine.keyDescriptor(h, 1).offset, 16);
    ASSERT_EQ(engine.btAdd(h, rec(99).data()), 1) << engine.btError();
    ids.insert(idOf(rec(99)));
    ASSERT_EQ(engine.btClose(h), 1) << engine.btError();
  }
  EXPECT_FALSE(std::filesystem::exists(base + ".nx2"));
  int keys = 0;
  EXPECT_EQ(reopenedIds(base, &keys), ids);
  EXPECT_EQ(keys, 2);
  expectSound(base);
}

}  // namespace
}  // namespace orbilo::store::testing
