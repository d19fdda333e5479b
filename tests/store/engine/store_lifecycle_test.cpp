// Creating, opening, flushing and closing stores: refusals and their
// messages, the open mark, the table limits, old upper-case file names.

#include "tests/store/engine/raw_index.h"

namespace orbilo::store::testing {
namespace {

// BASE in error stands for the store's path, which is known only once the test has made its
// directory.
struct CreateCase {
  const char* name;
  int dataSize;
  std::vector<std::int16_t> keys;
  bool duplicates;
  int result;
  const char* error;
};

void PrintTo(const CreateCase& c, std::ostream* os) { *os << c.name; }

class StoreCreateRefusal : public ::testing::TestWithParam<CreateCase> {};

TEST_P(StoreCreateRefusal, GivesCodeAndMessage) {
  const CreateCase& c = GetParam();
  // A refusal after the data file was made leaves it behind, without record 1.
  const std::string base = (orbilo::testing::freshDirectory("damaged-create") / "c").string();
  StoreEngine engine;
  EXPECT_EQ(engine.btCreate(base, c.dataSize, c.keys.data(), c.duplicates), c.result);
  std::string expected = c.error;
  const auto at = expected.find("BASE");
  if (at != std::string::npos) expected.replace(at, 4, base);
  EXPECT_EQ(engine.btError(), expected);
}

// Makes n one-byte keys at offsets 0 to n - 1 and the closing -1; pairs(2) is {0, 1, 1, 1, -1} and
// pairs(0) is only the -1.
std::vector<std::int16_t> pairs(int n) {
  std::vector<std::int16_t> k;
  for (int i = 0; i < n; ++i) k.insert(k.end(), {static_cast<std::int16_t>(i), 1});
  k.push_back(-1);
  return k;
}

// Record 1 needs 2 bytes for the key count and 4 for each key, so two keys need 10 and a size of 9
// is refused. A 58-byte key with its 3-byte suffix comes to 61, over the limit of 60, but is
// reported as a failure to create the index file. The key at offset 16 with length 8 would end at
// 24 in a record of 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreCreateRefusal,
    ::testing::Values(
        CreateCase{"elevenPairs", 100, pairs(11), true, -1, "btCreate: bad number of indices (11)"},
        CreateCase{"noPairs", 100, pairs(0), true, -1, "btCreate: bad number of indices (0)"},
        CreateCase{"tooSmall", 9, pairs(2), true, -1, "btCreate: datasize too small. minSize==10"},
        CreateCase{"keyLength0", 100, {0, 0, -1}, true, -1, "btCreate: bad keysize for index 0 of 0"},
        CreateCase{
            "keyLength61", 100, {0, 8, 0, 61, -1}, false, -1, "btCreate: bad keysize for index 1 of 61"},
        CreateCase{"dupKey58", 100, {0, 58, -1}, true, -1, "btCreate: could not create index BASE.nx0"},
        CreateCase{"dataSizeTooLarge", 70000, pairs(1), true, -1,
                   "btCreate: datasize too large. maxSize==65535"},
        CreateCase{
            "keyOutsideRecord", 20, {16, 8, -1}, true, -1, "btCreate: bad key offset for index 0 of 16"}),
    [](const auto& info) { return std::string(info.param.name); });

class StoreLifecycle : public SmallStore {};

TEST_F(StoreLifecycle, LongestKeysFitTheirPages) {
  std::int16_t keys[] = {0, 60, 60, 57, -1};
  // 60 bytes without duplicates, 57 + suffix with them: both 929-byte pages.
  ASSERT_EQ(engine.btCreate(base, 200, keys, false), 1) << engine.btError();
  EXPECT_EQ(le16(readFile(base + ".nx0"), kSlotSize), 929);
  // Without duplicates there is no suffix, so an item is 57 bytes of key and 6 of page and record
  // numbers, and the page is 887 bytes.
  EXPECT_EQ(le16(readFile(base + ".nx1"), kSlotSize), 14 * 63 + 5);
  std::int16_t dupKeys[] = {0, 57, -1};
  const std::string other = (dir / "d").string();
  ASSERT_EQ(engine.btCreate(other, 200, dupKeys, true), 1) << engine.btError();
  EXPECT_EQ(le16(readFile(other + ".nx0"), kSlotSize), 929);
  // The header's key length includes the suffix: 57 + 3.
  EXPECT_EQ(le16(readFile(other + ".nx0"), kKeyLength), 60);
}

TEST_F(StoreLifecycle, CreatingOverAnExistingStoreTouchesNothing) {
  createOpen();
  ASSERT_EQ(add("keep"), 1);
  ASSERT_EQ(engine.btClose(h), 1);
  const Bytes before = readFile(file(".dt"));
  std::int16_t keys[] = {0, 4, -1};
  // Size, keys and the duplicates setting all differ from the existing store, so any rewrite of
  // its header or record 1 would show in the comparison below.
  EXPECT_EQ(engine.btCreate(base, 64, keys, false), 0);
  EXPECT_EQ(engine.btError(), "btCreate: could not create " + base + ".dt (already exists?)");
  EXPECT_EQ(readFile(file(".dt")), before);
}

TEST_F(StoreLifecycle, OpenMarkRefusesTheStore) {
  damagedOnPurpose("marked");
  createOpen();
  ASSERT_EQ(add("x"), 1);
  ASSERT_EQ(engine.btClose(h), 1);
  struct Case {
    const char* ext;
    int result;
    std::string error;
  } cases[] = {{".nx1", -1, "btOpen: could not open index file " + base + ".nx1"},
               {".dt", 0, "btOpen: could not open data file (" + base + ".dt)"}};
  for (const Case& c : cases) {
    Bytes b = readFile(file(c.ext));
    putLe16(b, kOpenMark, 1);
    writeFile(file(c.ext), b);
    EXPECT_EQ(engine.btOpen(base), c.result) << c.ext;
    EXPECT_EQ(engine.btError(), c.error);
  }
}

TEST_F(StoreLifecycle, SixteenthStoreIsRefused) {
  // This store is only created, not opened, so that the loop below can take all 15 handles.
  create(true, {0, 8, -1});
  std::vector<int> handles;
  for (int i = 0; i < 15; ++i) {
    const std::string name = (dir / ("m" + std::to_string(i))).string();
    std::int16_t keys[] = {0, 4, -1};
    ASSERT_EQ(engine.btCreate(name, 16, keys, true), 1);
    handles.push_back(engine.btOpen(name));
    EXPECT_EQ(handles.back(), i + 1);
  }
  // Fifteen stores of one key also hold 30 files, the limit on open files, yet the message names
  // the store table, so that limit is the one reported.
  EXPECT_EQ(engine.btOpen(base), 0);
  EXPECT_EQ(engine.btError(), "btOpen: fsys[] full!");
  EXPECT_EQ(engine.lastOpen().state, StoreState::TooManyOpen);
  ASSERT_EQ(engine.btClose(handles[3]), 1);
  // handles[3] was 4, and the lowest handles are still in use, so the new store can only get 4
  // back.
  EXPECT_EQ(engine.btOpen(base), 4) << "the freed entry is reused";
}

TEST_F(StoreLifecycle, ThirtyOpenFilesAtMost) {
  // Ten stores of two keys use 30 file entries; an eleventh finds none.
  std::vector<std::string> names;
  for (int i = 0; i < 11; ++i) {
    names.push_back((dir / ("f" + std::to_string(i))).string());
    std::int16_t keys[] = {0, 4, 4, 4, -1};
    ASSERT_EQ(engine.btCreate(names.back(), 16, keys, true), 1);
  }
  for (int i = 0; i < 10; ++i) ASSERT_GT(engine.btOpen(names[static_cast<std::size_t>(i)]), 0) << i;
  EXPECT_EQ(engine.btOpen(names[10]), 0);
  EXPECT_EQ(engine.btError(), "btOpen: could not open data file (" + names[10] + ".dt)");
  // Only ten handles are in use, so the store table still has room. The message is the one a
  // marked data file gives too; the state tells that the cause is the limit.
  EXPECT_EQ(engine.lastOpen().state, StoreState::TooManyOpen);
}

TEST_F(StoreLifecycle, OldUpperCaseFileNamesAreFound) {
  damagedOnPurpose("two-cases");  // ends with two candidate data files
  createOpen();
  ASSERT_EQ(add("alt"), 1);
  ASSERT_EQ(engine.btClose(h), 1);
  // Every file of the store is renamed, since the indexes have to be found by the same search as
  // the data file. The test needs a file system that tells upper from lower case.
  for (const char* ext : {".dt", ".nx0", ".nx1"}) {
    std::string upper = std::string("S") + ext;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::filesystem::rename(file(ext), dir / upper);
  }
  open();
  Bytes probe = rec("alt");
  EXPECT_EQ(engine.btRead(h, probe.data()), 1);
  ASSERT_EQ(add("neu"), 1);
  ASSERT_EQ(engine.btClose(h), 1);
  // The add went to the file under its old name; opening neither renamed it nor made a lower-case
  // one beside it.
  EXPECT_TRUE(std::filesystem::exists(dir / "S.DT"));
  EXPECT_FALSE(std::filesystem::exists(file(".dt")));
  std::int16_t keys[] = {0, 4, -1};
  EXPECT_EQ(engine.btCreate(base, 16, keys, true), 0) << "an old file of any case is not shadowed";
  // Two candidates: no guessing.
  std::filesystem::copy_file(dir / "S.DT", dir / "s.Dt");
  // S.DT and s.Dt match equally well, so btOpen refuses with 0 and does not pick one.
  EXPECT_EQ(engine.btOpen(base), 0);
}

TEST_F(StoreLifecycle, CloseFlushesAndReportsItsFailure) {
  createOpen();
  ASSERT_EQ(add("x"), 1);
  EXPECT_EQ(le16(readFile(file(".dt")), kOpenMark), 1) << "marked from the first write";
  ASSERT_EQ(engine.btSync(h), 1);
  // btSync clears the mark while the store stays open, so a store that is flushed and then left
  // alone counts as closed properly on disk.
  EXPECT_EQ(le16(readFile(file(".dt")), kOpenMark), 0);
  EXPECT_EQ(engine.btClose(h), 1);
  // The first close freed the handle, so using it again is an error and not a second flush.
  EXPECT_EQ(engine.btClose(h), -1);
  EXPECT_EQ(engine.btError(), "btClose: bad fd given (1)");
}

}  // namespace
}  // namespace orbilo::store::testing
