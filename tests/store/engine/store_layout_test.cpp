// Byte-exact layout of the store files: headers, the key-descriptor record,
// index pages, and which page holds which key after splits and merges.

#include "tests/store/engine/raw_index.h"

namespace orbilo::store::testing {
namespace {

// Gives the name field as hex digits: 65 bytes, two digits each, with zero bytes after the end of
// the name. "fresh1.dt" thus becomes 9 character bytes and 56 zero bytes.
std::string headerName(const std::string& name) {
  std::string hexText;
  char b[4];
  for (std::size_t i = 0; i < 65; ++i) {
    // The cast keeps a byte above 0x7f from being sign-extended, which would print more than two
    // digits.
    std::snprintf(b, sizeof b, "%02x", i < name.size() ? static_cast<unsigned char>(name[i]) : 0);
    hexText += b;
  }
  return hexText;
}

// Relative base names keep the header's name field fixed for the fixtures.
class StoreLayout : public ::testing::Test {
 protected:
  // The list in keys is flat: an offset and a length for each index, ended by -1. {0, 8, 8, 8, -1}
  // therefore makes two indexes, on bytes 0-7 and 8-15 of the 32-byte record. The ASSERT macros
  // need a function that returns void, so the handle is left in h.
  void makeStore(const std::string& name, bool duplicates, std::vector<std::int16_t> keys) {
    base = name;
    ASSERT_EQ(engine.btCreate(base, 32, keys.data(), duplicates), 1) << engine.btError();
    h = engine.btOpen(base);
    ASSERT_GT(h, 0) << engine.btError();
  }
  void addKey(const std::string& k) {
    Bytes r = record(32, {{0, k}});
    ASSERT_EQ(engine.btAdd(h, r.data()), 1) << engine.btError();
  }
  // btDelete takes no key and works on the current record, so btRead has to find the record first.
  void removeKey(const std::string& k) {
    Bytes r = record(32, {{0, k}});
    ASSERT_EQ(engine.btRead(h, r.data()), 1) << k;
    ASSERT_EQ(engine.btDelete(h), 1) << engine.btError();
  }
  // Tests that look into the files while the store is open call this first, so that the pages on
  // disk show the latest changes.
  void sync() { ASSERT_EQ(engine.btSync(h), 1) << engine.btError(); }
  // A save leaves the indexes' marks held until the store is closed.
  void closeAndCheck() {
    ASSERT_EQ(engine.btClose(h), 1) << engine.btError();
    h = 0;
    expectSound(base);
  }
  // Keys of page n in their stored order, cut to the 8 key bytes so that a duplicate suffix does
  // not show.
  std::vector<std::string> pageKeys(const RawIndex& ix, std::uint32_t n) {
    std::vector<std::string> keys;
    for (const RawItem& it : ix.page(n).items) keys.push_back(field(it.key, 0, 8));
    return keys;
  }
  // Both ends are included. The zero padding makes byte order equal number order, so "k02" sorts
  // before "k10".
  static std::vector<std::string> names(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back("k" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    return out;
  }

  StoreEngine engine;
  std::string base;
  // 0 stands for no open store, since btOpen gives handles above 0.
  int h = 0;
};

// The data file ends with record 1, which describes the keys: a count of 2, then the pairs (0,8)
// and (8,8), zero-filled to 32 bytes. The index files have no page yet, and differ only in their
// names because both keys are 8 bytes long.
TEST_F(StoreLayout, FreshStoreFilesAreExactlyHeaderAndDescriptorRecord) {
  makeStore("fresh1", true, {0, 8, 8, 8, -1});
  ASSERT_EQ(engine.btClose(h), 1);
  // clang-format off
  const Bytes expectData = hex(headerName("fresh1.dt") +
                               "0700 0600 2000 00000000 2000 00000000 00000000 01000000 0000" +
                               std::string(120, '0') + "0000 00000000"
                               "0200 0000 0800 0800 0800" + std::string(44, '0'));
  // clang-format on
  EXPECT_EQ(readFile("fresh1.dt"), expectData);
  for (int k = 0; k < 2; ++k) {
    const std::string name = "fresh1.nx" + std::to_string(k);
    // clang-format off
    const Bytes expectIndex = hex(headerName(name) +
                                  "0700 0100 0b00 00000000 f300 00000000 00000000 00000000 0000" +
                                  std::string(120, '0') + "0100 00000000");
    // clang-format on
    EXPECT_EQ(readFile(name), expectIndex) << name;
  }
}

TEST_F(StoreLayout, FirstKeyMakesPageOneTheRoot) {
  makeStore("first1", true, {0, 8, -1});
  addKey("a");
  sync();
  const Bytes ix = readFile("first1.nx0");
  ASSERT_EQ(ix.size(), kHeaderSize + 243);
  EXPECT_EQ(le32(ix, kRoot), 1u);
  EXPECT_EQ(le32(ix, kKeyCount), 1u);
  EXPECT_EQ(le32(ix, kUsedCount), 1u);
  // Page 1 starts right after the header.
  Bytes page(ix.begin() + kHeaderSize, ix.end());
  // One item: the item count (1 byte), left child (3), key "a" (8), its duplicate suffix (3),
  // right child (3) and record number (3). The record is 2 because record 1 holds the key
  // descriptors. The rest of the 243 bytes is zero.
  Bytes expect = hex("01 000000 6100000000000000 000000 000000 000002");
  expect.resize(243, 0);
  EXPECT_EQ(page, expect);
}

TEST_F(StoreLayout, FifteenthKeySplitsAroundTheEighth) {
  makeStore("split1", false, {0, 8, -1});
  // Every key from k01 to k15 except k10, out of order, so that the page has to sort them itself.
  for (int i : {9, 3, 15, 1, 12, 7, 5, 14, 2, 11, 8, 4, 13, 6}) addKey(names(i, i)[0]);
  sync();
  EXPECT_EQ(RawIndex("split1.nx0").pages(), 1u) << "14 keys fit one page";
  addKey("k10");
  sync();
  RawIndex ix("split1.nx0");
  // The split makes page 2 for the upper half and then page 3 for the middle key, so the root is
  // the page with the highest number.
  EXPECT_EQ(ix.header32(kRoot), 3u);
  EXPECT_EQ(pageKeys(ix, 1), names(1, 7));
  EXPECT_EQ(pageKeys(ix, 2), names(9, 15));
  RawPage root = ix.page(3);
  EXPECT_EQ(root.left, 1u);
  ASSERT_EQ(root.m, 1);
  EXPECT_EQ(field(root.items[0].key, 0, 8), "k08");
  EXPECT_EQ(root.items[0].right, 2u);
  closeAndCheck();
}

// left, root and right are the keys expected in page 1, the root page and page 2. An empty root
// means that a merge is expected, and right is then not looked at.
struct Rebalance {
  const char* name;
  std::vector<int> extra;  // added after k01..k15
  int removed;             // then this key is deleted
  std::vector<std::string> left, root, right;
};

// Found by GoogleTest through argument lookup, so a failure shows the case's name.
void PrintTo(const Rebalance& c, std::ostream* os) { *os << c.name; }

// StoreLayout is already a ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class StoreRebalancing : public StoreLayout, public ::testing::WithParamInterface<Rebalance> {};

// Two leaves of 7 under one root: the page left with 6 keys borrows
// (sibling of 8: one key moves through the root) or merges (sibling of 7).
TEST_P(StoreRebalancing, MovesKeysAsTheRulesSay) {
  const Rebalance& c = GetParam();
  makeStore(std::string("rebal_") + c.name, false, {0, 8, -1});
  // Leaves k01..k07 in page 1, k08 in the root and k09..k15 in page 2. With k16 added and k01
  // removed, page 1 has 6 keys and page 2 has 8: k08 comes down into page 1 and k09 goes up.
  // Without k16 the 6 + 1 + 7 keys fit one page of 14.
  for (const std::string& k : names(1, 15)) addKey(k);
  for (int k : c.extra) addKey(names(k, k)[0]);
  removeKey(names(c.removed, c.removed)[0]);
  sync();
  RawIndex ix(base + ".nx0");
  const std::uint32_t root = ix.header32(kRoot);
  if (c.root.empty()) {
    EXPECT_EQ(root, 1u) << "merged into page 1, which becomes the root";
    EXPECT_EQ(pageKeys(ix, 1), c.left);
    EXPECT_EQ(ix.header32(kUsedCount), 1u);
    EXPECT_EQ(ix.header32(kFreeHead), 3u) << "root freed last";
    EXPECT_EQ(le32(Bytes(ix.slot(3), ix.slot(3) + 4), 0), 2u) << "then the merged sibling";
  } else {
    EXPECT_EQ(pageKeys(ix, root), c.root);
    EXPECT_EQ(pageKeys(ix, 1), c.left);
    EXPECT_EQ(pageKeys(ix, 2), c.right);
  }
  closeAndCheck();
}

std::vector<std::string> keysOf(std::initializer_list<int> ks) {
  std::vector<std::string> out;
  for (int k : ks) out.push_back((k < 10 ? "k0" : "k") + std::to_string(k));
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, StoreRebalancing,
    ::testing::Values(
        // clang-format off
        Rebalance{"mergeLeft", {}, 1, keysOf({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}), {}, {}},
        Rebalance{"mergeRight", {}, 15, keysOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}), {}, {}},
        Rebalance{"borrowFromRight", {16}, 1, keysOf({2, 3, 4, 5, 6, 7, 8}), keysOf({9}),
                  keysOf({10, 11, 12, 13, 14, 15, 16})},
        Rebalance{"borrowFromLeft", {0}, 15, keysOf({0, 1, 2, 3, 4, 5, 6}), keysOf({7}),
                  keysOf({8, 9, 10, 11, 12, 13, 14})}),
    // clang-format on
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreLayout, DuplicateSuffixesFollowTheCounter) {
  makeStore("dups1", true, {0, 8, -1});
  addKey("other");
  // The counter belongs to the index, not to a key value. The first record of a value gets suffix
  // 0 without using the counter; each further one raises it and takes the new number. "same"
  // therefore gets 0, then 2 and 3.
  addKey("other");  // dupCounter is now 1
  for (int i = 0; i < 3; ++i) addKey("same");
  sync();
  RawIndex ix("dups1.nx0");
  std::vector<std::uint32_t> suffixes;
  for (const RawItem& it : ix.inOrder())
    if (field(it.key, 0, 8) == "same") suffixes.push_back(be24(it.key, 8));
  EXPECT_EQ(suffixes, (std::vector<std::uint32_t>{0, 2, 3}));
  EXPECT_EQ(ix.header32(kDupCounter), 3u);
}

TEST_F(StoreLayout, FreedSlotsAreReusedLastInFirstOut) {
  makeStore("reuse1", true, {0, 8, -1});
  // Each key is named after the record it lands in; the first is record 2, as record 1 is the
  // descriptor record.
  for (const char* k : {"r2", "r3", "r4", "r5", "r6"}) addKey(k);
  removeKey("r5");
  removeKey("r3");
  sync();
  const Bytes data = readFile("reuse1.dt");
  EXPECT_EQ(le32(data, kFreeHead), 3u);
  // A freed slot holds the number of the next free one in its first four bytes and zeros after
  // that. Record 3 was freed last, so it is the head and points to 5.
  Bytes freeImage(32, 0);
  putLe32(freeImage, 0, 5);
  // Records count from 1, so record 3 starts two records after the header.
  const auto slot3 = data.begin() + static_cast<std::ptrdiff_t>(kHeaderSize + std::size_t{2} * 32);
  EXPECT_EQ(Bytes(slot3, slot3 + 32), freeImage);
  addKey("n1");
  EXPECT_EQ(engine.currentRecord(h), 3);
  addKey("n2");
  EXPECT_EQ(engine.currentRecord(h), 5);
  sync();
  EXPECT_EQ(readFile("reuse1.dt").size(), data.size()) << "the file did not grow";
  closeAndCheck();
}

TEST_F(StoreLayout, CountersSurviveCloseAndReopen) {
  makeStore("count1", true, {0, 8, -1});
  // 14 single keys (k00, k03 .. k39) and 26 times "dup"; removing k03 leaves 39.
  for (int i = 0; i < 40; ++i) addKey(i % 3 ? "dup" : names(i, i)[0]);
  removeKey("k03");
  ASSERT_EQ(engine.btClose(h), 1);
  const Bytes before = readFile("count1.nx0");
  h = engine.btOpen("count1");
  ASSERT_GT(h, 0);
  EXPECT_EQ(engine.btCount(h), 39);
  addKey("dup");
  ASSERT_EQ(engine.btClose(h), 1);
  const Bytes after = readFile("count1.nx0");
  // The added "dup" raises the key count and the duplicate counter by one each. It splits no page,
  // so the page counts, free list and root must come back from the reopen unchanged.
  EXPECT_EQ(le32(after, kKeyCount), le32(before, kKeyCount) + 1);
  EXPECT_EQ(le32(after, kDupCounter), le32(before, kDupCounter) + 1);
  EXPECT_EQ(le32(after, kUsedCount), le32(before, kUsedCount));
  EXPECT_EQ(le32(after, kFreeHead), le32(before, kFreeHead));
  EXPECT_EQ(le32(after, kRoot), le32(before, kRoot));
  expectSound("count1");
}

TEST_F(StoreLayout, LongPathIsCutInTheHeaderButUsedWhole) {
  const auto dir = orbilo::testing::freshDirectory("a-directory-name-that-is-long-enough");
  const std::string longBase = (dir / "mit-einem-sehr-langen-dateinamen-fuer-termine").string();
  // A shorter path would fit the name field whole and test no cut.
  ASSERT_GT(longBase.size(), 64u);
  std::int16_t keys[] = {0, 8, -1};
  ASSERT_EQ(engine.btCreate(longBase, 32, keys, true), 1) << engine.btError();
  h = engine.btOpen(longBase);
  ASSERT_GT(h, 0) << engine.btError();
  addKey("x");
  ASSERT_EQ(engine.btClose(h), 1);
  const Bytes data = readFile(longBase + ".dt");
  // The string is built up to the first zero byte, so this also fails when the stored name is
  // shorter or runs past 64 characters.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.data())), (longBase + ".dt").substr(0, 64));
  EXPECT_EQ(data[64], 0);
  expectSound(longBase);
}

}  // namespace
}  // namespace orbilo::store::testing
