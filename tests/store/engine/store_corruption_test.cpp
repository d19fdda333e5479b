// Damaged and hostile files: every value read from disk is checked. A bad
// header refuses the open with -1 and a text; damaged pages make operations
// fail with -1; nothing crashes, loops for ever or writes outside the file.

#include <random>

#include "tests/store/engine/raw_index.h"

namespace orbilo::store::testing {
namespace {

constexpr int kSize = 32;

enum class Target { Data, Index0, RootPage, FirstLeaf, DataFreeHeadSlot };

struct Damage {
  const char* name;
  Target target;
  std::size_t offset;  // within the header, page or slot
  int width;           // 1, 2, 3 (big-endian) or 4 bytes, 0 = cut the file here
  std::uint32_t value;
  int openResult;  // expected btOpen result: -1, or 1 for "opens"
};

void PrintTo(const Damage& c, std::ostream* os) { *os << c.name; }

class StoreCorruption : public ::testing::TestWithParam<Damage> {
 protected:
  void SetUp() override {
    base = (orbilo::testing::freshDirectory("damaged-corrupt") / "c").string();
    std::int16_t keys[] = {0, 8, 8, 8, -1};
    ASSERT_EQ(engine.btCreate(base, kSize, keys, true), 1);
    const int h = engine.btOpen(base);
    for (int i = 0; i < 300; ++i) {
      Bytes r = recordFor(i);
      ASSERT_EQ(engine.btAdd(h, r.data()), 1);
    }
    Bytes buf(kSize);
    for (int i = 0; i < 20; ++i)
      ASSERT_EQ(engine.btStart(h, buf.data()) == 1 && engine.btDelete(h) == 1, true);
    ASSERT_EQ(engine.btClose(h), 1);
  }
  static Bytes recordFor(int i) {
    char k[16];
    std::snprintf(k, sizeof k, "k%05d", (i * 37) % 1000);
    return record(kSize, {{0, k}, {8, std::to_string(i % 13)}, {16, std::to_string(i)}});
  }
  void apply(const Damage& d) {
    const std::string path =
        base + (d.target == Target::Data || d.target == Target::DataFreeHeadSlot ? ".dt" : ".nx0");
    Bytes b = readFile(path);
    std::size_t at = d.offset;
    if (d.target == Target::RootPage || d.target == Target::FirstLeaf) {
      RawIndex ix(path);
      std::uint32_t page = ix.header32(kRoot);
      if (d.target == Target::FirstLeaf)
        while (ix.page(page).left != 0) page = ix.page(page).left;
      at += kHeaderSize + (page - 1) * static_cast<std::size_t>(ix.pageSize());
    }
    if (d.target == Target::DataFreeHeadSlot)
      at += kHeaderSize + (le32(b, kFreeHead) - 1) * static_cast<std::size_t>(kSize);
    switch (d.width) {
      case 0: b.resize(at); break;
      case 1: b[at] = static_cast<std::uint8_t>(d.value); break;
      case 2: putLe16(b, at, static_cast<std::uint16_t>(d.value)); break;
      case 3: putBe24(b, at, d.value); break;
      case 4: putLe32(b, at, d.value); break;
    }
    writeFile(path, b);
  }
  // Runs every kind of operation; each must answer within the convention.
  void exercise(int h) {
    Bytes buf(kSize);
    auto inRange = [](int r) { return r >= -1 && r <= 1; };
    int r = engine.btStart(h, buf.data());
    EXPECT_TRUE(inRange(r));
    for (int i = 0; i < 400 && r == 1 && engine.btStatus() != kStatusEnd; ++i)
      r = engine.btNext(h, buf.data());
    r = engine.btEnd(h, buf.data());
    for (int i = 0; i < 400 && r == 1 && engine.btStatus() != kStatusStart; ++i)
      r = engine.btPrev(h, buf.data());
    for (int i = 0; i < 30; ++i) {
      Bytes probe = recordFor(i * 11);
      EXPECT_TRUE(inRange(engine.btRead(h, probe.data())));
      EXPECT_TRUE(inRange(engine.btFind(h, probe.data())));
      EXPECT_TRUE(inRange(engine.btSelect(h, i % 2)));
      if (i % 3 == 0) {
        EXPECT_TRUE(inRange(engine.btDelete(h)));
      }
      Bytes fresh = recordFor(1000 + i);
      EXPECT_TRUE(inRange(engine.btAdd(h, fresh.data())));
      EXPECT_TRUE(inRange(engine.btWrite(h, recordFor(2000 + i).data())));
    }
    // On a damaged store any result is allowed; the test is that nothing crashes.
    (void)engine.btCount(h);
    (void)engine.btSync(h);
  }

  StoreEngine engine;
  std::string base;
};

TEST_P(StoreCorruption, IsRefusedOrFailsCleanly) {
  const Damage& d = GetParam();
  apply(d);
  const auto sizeBefore =
      std::filesystem::file_size(base + ".nx0") + std::filesystem::file_size(base + ".dt");
  const int h = engine.btOpen(base);
  if (d.openResult == -1) {
    EXPECT_EQ(h, -1);
    EXPECT_FALSE(engine.btError().empty());
    return;
  }
  ASSERT_GT(h, 0) << engine.btError();
  ASSERT_NO_FATAL_FAILURE(exercise(h));
  (void)engine.btClose(h);  // the flush of a damaged store may fail: not what is tested
  const auto sizeAfter = std::filesystem::file_size(base + ".nx0") + std::filesystem::file_size(base + ".dt");
  EXPECT_LT(sizeAfter, sizeBefore + std::uintmax_t{200} * 1024) << "no write far outside the files";
}

INSTANTIATE_TEST_SUITE_P(
    Files, StoreCorruption,
    ::testing::Values(Damage{"dataKind", Target::Data, kKind, 2, 3, -1},
                      Damage{"dataSlotSizeZero", Target::Data, kSlotSize, 2, 0, -1},
                      Damage{"dataRecordBelowOneDescriptor", Target::Data, kSlotSize, 2, 1, -1},
                      Damage{"dataUsedBeyondFile", Target::Data, kUsedCount, 4, 1000000, -1},
                      Damage{"dataFreeHeadBeyondFile", Target::Data, kFreeHead, 4, 999999, -1},
                      Damage{"dataTruncatedHeader", Target::Data, 100, 0, 0, -1},
                      Damage{"noRecordOne", Target::Data, kHeaderSize, 0, 0, -1},
                      Damage{"descriptorCountZero", Target::Data, kHeaderSize, 2, 0, -1},
                      Damage{"descriptorCountEleven", Target::Data, kHeaderSize, 2, 11, -1},
                      Damage{"descriptorBeyondRecord", Target::Data, kHeaderSize + 6, 2, 30, -1},
                      Damage{"descriptorLength61", Target::Data, kHeaderSize + 4, 2, 61, -1},
                      Damage{"indexIsADataFile", Target::Index0, kKind, 2, 6, -1},
                      Damage{"indexKeyLengthMismatch", Target::Index0, kKeyLength, 2, 12, -1},
                      Damage{"indexPageSizeWrong", Target::Index0, kSlotSize, 2, 100, -1},
                      Damage{"indexRootBeyondFile", Target::Index0, kRoot, 4, 5000, -1},
                      Damage{"indexKeysWithoutRoot", Target::Index0, kRoot, 4, 0, -1},
                      Damage{"indexDuplicatesFlag", Target::Index0, kDuplicates, 2, 7, -1},
                      Damage{"rootKeyCount15", Target::RootPage, 0, 1, 15, 1},
                      Damage{"rootKeyCount255", Target::RootPage, 0, 1, 255, 1},
                      Damage{"rootChildBeyondFile", Target::RootPage, 1, 3, 999999, 1},
                      Damage{"rootChildIsRoot", Target::RootPage, 1, 3, 0, 1},
                      Damage{"leafRecordZero", Target::FirstLeaf, 4 + 11 + 3, 3, 0, 1},
                      Damage{"leafRecordOne", Target::FirstLeaf, 4 + 11 + 3, 3, 1, 1},
                      Damage{"leafRecordBeyondData", Target::FirstLeaf, 4 + 11 + 3, 3, 0xFFFFFF, 1},
                      Damage{"leafKeyCountZero", Target::FirstLeaf, 0, 1, 0, 1},
                      Damage{"leafGainsAChild", Target::FirstLeaf, 1, 3, 1, 1},
                      Damage{"freeSlotLinksItself", Target::DataFreeHeadSlot, 0, 4, 0, -1},
                      Damage{"freeSlotHoldsData", Target::DataFreeHeadSlot, 8, 1, 'x', -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The root's leftmost child pointing back at the root: a cycle.
TEST_F(StoreCorruption, CycleInTheTreeEndsWithAnError) {
  RawIndex ix(base + ".nx0");
  const std::uint32_t root = ix.header32(kRoot);
  Bytes b = ix.bytes;
  putBe24(b, kHeaderSize + (root - 1) * static_cast<std::size_t>(ix.pageSize()) + 1, root);
  writeFile(base + ".nx0", b);
  const int h = engine.btOpen(base);
  ASSERT_GT(h, 0);
  Bytes buf(kSize);
  EXPECT_EQ(engine.btStart(h, buf.data()), -1);
  EXPECT_EQ(engine.btError(), "btStart: Search operation failed");
  Bytes probe = recordFor(0);
  EXPECT_EQ(engine.btRead(h, probe.data()), -1);
  ASSERT_NO_FATAL_FAILURE(exercise(h));
}

// A free list whose head holds a live record: the store is refused as
// damaged instead of overwriting it on the next add, and repair keeps it.
TEST_F(StoreCorruption, FreeListIntoALiveRecordIsNotFollowed) {
  Bytes b = readFile(base + ".dt");
  std::size_t live = 2;
  while (b[kHeaderSize + (live - 1) * kSize + 16] == 0) ++live;  // a slot holding a record
  putLe32(b, kFreeHead, static_cast<std::uint32_t>(live));
  writeFile(base + ".dt", b);
  const auto slotOf = [&](const Bytes& f) {
    const auto at = static_cast<std::ptrdiff_t>(kHeaderSize) + static_cast<std::ptrdiff_t>(live - 1) * kSize;
    return Bytes(f.begin() + at, f.begin() + at + kSize);
  };
  const Bytes before = slotOf(b);
  EXPECT_EQ(engine.btOpen(base), -1);
  EXPECT_EQ(engine.lastOpen().state, StoreState::Damaged);
  EXPECT_EQ(slotOf(readFile(base + ".dt")), before);
  ASSERT_EQ(engine.btRepair(base), 1) << engine.btError();
  const int h = engine.btOpen(base);
  ASSERT_GT(h, 0) << engine.btError();
  Bytes fresh = recordFor(5000);
  EXPECT_EQ(engine.btAdd(h, fresh.data()), 1);
  ASSERT_EQ(engine.btClose(h), 1);
  EXPECT_EQ(slotOf(readFile(base + ".dt")), before);
}

TEST_F(StoreCorruption, RandomPagesNeverCrash) {
  std::mt19937 rng(99);
  const Bytes original = readFile(base + ".nx0");
  for (int round = 0; round < 40; ++round) {
    Bytes b = original;
    for (int i = 0; i < 40; ++i)
      b[kHeaderSize + rng() % (b.size() - kHeaderSize)] = static_cast<std::uint8_t>(rng());
    writeFile(base + ".nx0", b);
    const int h = engine.btOpen(base);
    if (h < 0) {
      // A free page that no longer looks free: the counts do not fit.
      EXPECT_EQ(engine.lastOpen().state, StoreState::Damaged) << engine.btError();
    } else {
      ASSERT_GT(h, 0) << "the header is untouched";
      ASSERT_NO_FATAL_FAILURE(exercise(h));
      (void)engine.btClose(h);  // the flush of a damaged store may fail: not what is tested
    }
    // A failed flush leaves the mark set; clear it for the next round.
    std::filesystem::remove(base + ".nx0");
  }
}

}  // namespace
}  // namespace orbilo::store::testing
