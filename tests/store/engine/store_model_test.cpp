// Random operations checked against an in-memory model (per index, the ids in
// the order they entered it, stably sorted by key). Reopens the store now and
// then, and checks the files raw at the end.

#include <algorithm>
#include <map>
#include <random>

#include "tests/store/engine/raw_index.h"

namespace orbilo::store::testing {
namespace {

// Drives one StoreEngine and a plain Model through the same seeded sequence of operations and
// fails at the first difference. Each operation computes the expected answer from Model, makes the
// engine call, and changes Model only once the engine reports success. Both sides identify a
// record by the unique id text at offset 20, which lies outside both keys, so records with equal
// keys stay distinguishable. Helpers stop at their first failed assertion, and callers wrap them
// in ASSERT_NO_FATAL_FAILURE so that the run stops too.
constexpr int kSize = 40;
// Must match the offset and length pairs given to btCreate in SetUp: index 0 covers bytes 0 to 5,
// index 1 bytes 6 to 9.
constexpr int kOffset[2] = {0, 6};
constexpr int kLength[2] = {6, 4};

// Equal keys come back in the order they entered their index; an overwrite
// that changes a key enters that index anew, behind its equals.
struct Model {
  std::map<std::string, Bytes> records;  // id -> bytes
  // Holds each live id once per index, in order of entry.
  std::vector<std::string> order[2];
  // Sorts a copy, so the entry order survives. With id0 "b", id1 "a" and id2 "b" entered in that
  // order, the result is id1, id0, id2.
  std::vector<std::string> sorted(int index) const {
    std::vector<std::string> ids(order[index]);
    std::stable_sort(ids.begin(), ids.end(), [&](const std::string& a, const std::string& b) {
      return key(a, index) < key(b, index);
    });
    return ids;
  }
  // The id must be in records, since at() throws otherwise; so records and both orders have to
  // change together before the next sort.
  std::string key(const std::string& id, int index) const {
    return field(records.at(id), kOffset[index], kLength[index]);
  }
  void enter(int index, const std::string& id) { order[index].push_back(id); }
  // The id must be present: erasing at end() is undefined.
  void leave(int index, const std::string& id) {
    order[index].erase(std::find(order[index].begin(), order[index].end(), id));
  }
};

// Seed, and page-cache slots (the cache size must not change any result).
class StoreModel : public ::testing::TestWithParam<std::pair<std::uint32_t, int>> {
 protected:
  void SetUp() override {
    rng.seed(GetParam().first);
    base = (orbilo::testing::freshDirectory("model") / "m").string();
    std::int16_t keys[] = {0, 6, 6, 4, -1};
    ASSERT_EQ(engine.btCreate(base, kSize, keys, true), 1);
    h = engine.btOpen(base);
    ASSERT_GT(h, 0);
  }
  // Gives 1 to maxLength letters. Taking remainders of the generator, not a library distribution,
  // keeps the sequence for a seed the same everywhere.
  std::string randomText(int alphabet, int maxLength) {
    std::string s;
    const int n = 1 + static_cast<int>(rng() % static_cast<unsigned>(maxLength));
    for (int i = 0; i < n; ++i) s += static_cast<char>('a' + rng() % static_cast<unsigned>(alphabet));
    return s;
  }
  // The small alphabets force duplicates: 84 possible texts for key 0 (4 + 16 + 64) and 12 for key
  // 1 (3 + 9).
  Bytes makeRecord(const std::string& id) {
    return record(kSize, {{0, randomText(4, 3)}, {6, randomText(3, 2)}, {20, id}});
  }
  // Draws longer texts than makeRecord does, and for index 1 also the letter d, so some probes
  // match no record or sort behind every one.
  Bytes probe(int index) { return record(kSize, {{kOffset[index], randomText(4, kLength[index] - 1)}}); }
  // Needs a non-empty model, as the remainder by zero is undefined; callers return early when it
  // is empty.
  std::string randomId() {
    auto it = model.records.begin();
    std::advance(it, static_cast<long>(rng() % model.records.size()));
    return it->first;
  }
  // Makes the record with this id current (reads its key, steps through equals).
  void positionOn(const std::string& id) {
    ASSERT_GE(engine.btSelect(h, 0), 0);
    Bytes r = model.records[id];
    ASSERT_EQ(engine.btRead(h, r.data()), 1);
    // A read lands on the first of the equal keys, so the wanted id lies at or after it. At most
    // 4000 records can ever be added, so 5000 steps mean the id is not reachable.
    for (int guard = 0; field(r, 20, 12) != id; ++guard) {
      ASSERT_LT(guard, 5000);
      ASSERT_EQ(engine.btNext(h, r.data()), 1);
    }
  }
  void expectOrder(int index) {
    ASSERT_GE(engine.btSelect(h, index), 0);
    const std::vector<std::string> expect = model.sorted(index);
    std::vector<std::string> got;
    int r = engine.btStart(h, buf.data());
    ASSERT_EQ(r, expect.empty() ? 0 : 1);
    // The size limit lets the walk collect one id too many at most, so an index that loops ends in
    // a mismatch instead of running forever.
    while (r == 1 && got.size() <= expect.size()) {
      got.push_back(field(buf, 20, 12));
      // Stepping past the last record still returns 1; only the status tells that the end was
      // reached.
      ASSERT_EQ(engine.btNext(h, buf.data()), 1);
      if (engine.btStatus() == kStatusEnd) break;
    }
    ASSERT_EQ(got, expect);
    std::vector<std::string> back;
    r = engine.btEnd(h, buf.data());
    while (r == 1 && back.size() <= expect.size()) {
      // Inserting in front turns the backward walk into ascending order, comparable with the same
      // list.
      back.insert(back.begin(), field(buf, 20, 12));
      ASSERT_EQ(engine.btPrev(h, buf.data()), 1);
      if (engine.btStatus() == kStatusStart) break;
    }
    ASSERT_EQ(back, expect);
  }

  void add() {
    const std::string id = "id" + std::to_string(nextId++);
    Bytes r = makeRecord(id);
    ASSERT_EQ(engine.btAdd(h, r.data()), 1) << engine.btError();
    model.records[id] = r;
    model.enter(0, id);
    model.enter(1, id);
  }
  void read(int index) {
    ASSERT_GE(engine.btSelect(h, index), 0);
    Bytes p = probe(index);
    const std::string want = field(p, kOffset[index], kLength[index]);
    std::string expect;
    for (const std::string& id : model.sorted(index))
      if (model.key(id, index) == want) {
        expect = id;
        break;
      }
    ASSERT_EQ(engine.btRead(h, p.data()), expect.empty() ? 0 : 1) << want;
    if (!expect.empty()) {
      EXPECT_EQ(field(p, 20, 12), expect);
    }
  }
  void find(int index) {
    ASSERT_GE(engine.btSelect(h, index), 0);
    Bytes p = probe(index);
    const std::string want = field(p, kOffset[index], kLength[index]);
    const std::vector<std::string> ids = model.sorted(index);
    // A probe greater than every key is expected to land on the last record: "d" on index 1, whose
    // keys use only a to c.
    std::string expect = ids.empty() ? "" : ids.back();
    for (const std::string& id : ids)
      if (model.key(id, index) >= want) {
        expect = id;
        break;
      }
    ASSERT_EQ(engine.btFind(h, p.data()), ids.empty() ? 0 : 1);
    if (ids.empty()) return;
    ASSERT_EQ(field(p, 20, 12), expect) << want;
    // The position continues from there, forward or backward.
    const bool forward = rng() % 2 == 0;
    auto at = std::find(ids.begin(), ids.end(), expect) - ids.begin();
    for (int i = 0; i < 4; ++i) {
      ASSERT_EQ(forward ? engine.btNext(h, p.data()) : engine.btPrev(h, p.data()), 1);
      // At either end the step returns 1, reports -1 (end) or -2 (start), and leaves the same
      // record current; elsewhere the status is -3.
      const bool stays = forward ? at + 1 == static_cast<long>(ids.size()) : at == 0;
      EXPECT_EQ(engine.btStatus(), stays ? (forward ? -1 : -2) : -3);
      if (!stays) at += forward ? 1 : -1;
      ASSERT_EQ(field(p, 20, 12), ids[static_cast<std::size_t>(at)]) << "step " << i;
    }
  }
  void remove() {
    if (model.records.empty()) return;
    const std::string id = randomId();
    ASSERT_NO_FATAL_FAILURE(positionOn(id));
    // Deletes the current record, so a failed positionOn must stop here or another record would
    // go.
    ASSERT_EQ(engine.btDelete(h), 1) << engine.btError();
    model.records.erase(id);
    model.leave(0, id);
    model.leave(1, id);
  }
  void overwrite() {
    if (model.records.empty()) return;
    const std::string id = randomId();
    ASSERT_NO_FATAL_FAILURE(positionOn(id));
    Bytes r = makeRecord(id);
    // One time in three the first six bytes are kept, so key 0 is unchanged and the record must
    // hold its place in index 0.
    if (rng() % 3 == 0) std::copy(model.records[id].begin(), model.records[id].begin() + 6, r.begin());
    ASSERT_EQ(engine.btWrite(h, r.data()), 1) << engine.btError();
    // The old bytes are copied before the replacement because model.key reads the new ones below.
    const Bytes old = model.records[id];
    model.records[id] = r;
    for (int i = 0; i < 2; ++i)
      if (field(old, kOffset[i], kLength[i]) != model.key(id, i)) {
        model.leave(i, id);
        model.enter(i, id);
      }
  }
  // The model stays untouched, so the order among equal keys has to survive in the files.
  void reopen() {
    ASSERT_EQ(engine.btClose(h), 1) << engine.btError();
    h = engine.btOpen(base);
    ASSERT_GT(h, 0) << engine.btError();
  }

  std::mt19937 rng;
  std::string base;
  StoreEngine engine{GetParam().second};
  int h = 0;
  Model model;
  int nextId = 0;
  Bytes buf = Bytes(kSize);
};

TEST_P(StoreModel, StoreAgreesWithModel) {
  for (int step = 0; step < 4000; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    // Drawn on every step, even for operations that ignore it.
    const int index = static_cast<int>(rng() % 2);
    // Adds outweigh deletes so the trees grow several levels deep.
    switch (rng() % 12) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4: ASSERT_NO_FATAL_FAILURE(add()); break;
      case 5: ASSERT_NO_FATAL_FAILURE(read(index)); break;
      case 6: ASSERT_NO_FATAL_FAILURE(find(index)); break;
      case 7:
      case 8: ASSERT_NO_FATAL_FAILURE(remove()); break;
      case 9: ASSERT_NO_FATAL_FAILURE(overwrite()); break;
      case 10:
        // Full walks are costly, so this runs in about one step in 120.
        if (rng() % 10 == 0) {
          ASSERT_NO_FATAL_FAILURE(expectOrder(index));
        }
        break;
      case 11:
        if (rng() % 10 == 0) {
          ASSERT_NO_FATAL_FAILURE(reopen());
        }
        break;
    }
    ASSERT_EQ(engine.btCount(h), static_cast<std::int32_t>(model.records.size())) << engine.btError();
  }
  ASSERT_NO_FATAL_FAILURE(expectOrder(0));
  ASSERT_NO_FATAL_FAILURE(expectOrder(1));
  // Drain most of it again so merges down to a single page happen too.
  while (model.records.size() > 3) ASSERT_NO_FATAL_FAILURE(remove());
  ASSERT_NO_FATAL_FAILURE(expectOrder(0));
  // Closed first, so that the raw check reads the files of a store no longer in use.
  ASSERT_EQ(engine.btClose(h), 1);
  expectSound(base);
}

INSTANTIATE_TEST_SUITE_P(Seeds, StoreModel,
                         ::testing::Values(std::pair{1u, 5}, std::pair{2u, 5}, std::pair{20261222u, 5},
                                           std::pair{3u, 1}, std::pair{4u, 100}, std::pair{5u, 17},
                                           std::pair{6u, kDefaultCacheSlots}));

}  // namespace
}  // namespace orbilo::store::testing
