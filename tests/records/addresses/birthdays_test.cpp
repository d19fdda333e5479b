// The address file: its creation, and the birthday lookup of a day.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "records/addresses/address_record.h"
#include "records/addresses/address_store.h"
#include "store/access/record_access.h"
#include "tests/store/access/temp_store.h"

namespace orbilo::addresses {
namespace {

using R = AddressRecord;
using Names = std::vector<std::string>;

// Creates address files on disk and asks them who has a birthday on a given day. One part checks
// the file's creation and the layout test that tells an address file from other stores. The other
// saves people through the Birthdays fixture and queries them with birthdaysOn, which walks the
// index over the birthday key. A person is found through the key stored in the record, so that key
// has to be brought up to date before each save that follows a change of name or birthday.
TEST(AddressFile, CreatedOnceWithThreeIndexes) {
  store::StoreEngine engine;
  const std::string base = testing::freshBase("adr");
  ASSERT_EQ(createAddressStore(engine, base), 1);
  for (const char* ext : {".dt", ".nx0", ".nx1", ".nx2"})
    EXPECT_TRUE(std::filesystem::exists(base + ext)) << ext;
  EXPECT_FALSE(std::filesystem::exists(base + ".nx3"));
  EXPECT_EQ(std::filesystem::file_size(base + ".dt"), 157u + 445u);
  EXPECT_EQ(createAddressStore(engine, base), 0) << "a second start creates nothing";

  const int h = engine.btOpen(base);
  ASSERT_GT(h, 0);
  EXPECT_EQ(engine.dataSize(h), 445);
  ASSERT_EQ(engine.keyCount(h), 3);
  // Pairs of offset and length for the name, the matchcode and the birthday key. Each length is
  // one less than the field's width, because the terminating zero is not part of the key: the
  // 28-byte name field is indexed with 27 bytes.
  const store::KeyDescriptor expected[] = {{0, 27}, {39, 25}, {417, 27}};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(engine.keyDescriptor(h, k).offset, expected[k].offset) << k;
    EXPECT_EQ(engine.keyDescriptor(h, k).length, expected[k].length) << k;
  }
  EXPECT_TRUE(hasAddressLayout(engine, h));
  engine.btClose(h);
}

// Stores of other layouts are no address file, whatever their name.
TEST(AddressFile, OnlyItsOwnLayoutCountsAsAnAddressFile) {
  store::StoreEngine engine;
  struct Case {
    const char* what;
    int dataSize;
    std::vector<std::int16_t> keys;
  };
  // The key lists are pairs of offset and length, ended by -1. The last three cases each differ
  // from the real layout in one point: a missing third key, an offset of 416 instead of 417, a
  // record of 444 bytes instead of 445. Record size, number of keys and key positions therefore
  // all have to match.
  const Case cases[] = {
      {"appointment file", 196, {136, 29, 166, 29, -1}},
      {"address records, two keys", 445, {0, 27, 39, 25, -1}},
      {"address records, a key moved", 445, {0, 27, 39, 25, 416, 27, -1}},
      {"other record size", 444, {0, 27, 39, 25, 417, 27, -1}},
  };
  for (const Case& c : cases) {
    // 445-byte stores with other keys are damaged address files to the
    // check of the test run's stores: made where it skips them.
    const std::string base = testing::freshBase("damaged");
    ASSERT_EQ(engine.btCreate(base, c.dataSize, c.keys.data(), true), 1) << c.what;
    const int h = engine.btOpen(base);
    ASSERT_GT(h, 0) << c.what;
    EXPECT_FALSE(hasAddressLayout(engine, h)) << c.what;
    engine.btClose(h);
  }
}

// Gives each test a fresh, empty address file and a handle to it. If SetUp fails, GoogleTest skips
// the test body, so the tests can rely on a valid handle.
class Birthdays : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string base = testing::freshBase("geb");
    ASSERT_EQ(createAddressStore(engine, base), 1);
    handle = access.recOpen(base);
    ASSERT_GT(handle, 0);
  }

  // Builds the key before saving, since the lookup depends on it. An ASSERT that fails in here
  // ends this helper but not the test that called it.
  void add(const char* name, const char* birthday) {
    R rec;
    ASSERT_TRUE(rec.set(R::kName, name));
    ASSERT_TRUE(rec.set(R::kBirthday, birthday));
    rec.updateBirthdayKey();
    ASSERT_EQ(access.recSave(handle, rec.data()), 1) << name;
  }

  // A leap year, so that 28.02. shows only those born on the 28th.
  Names on(int month, int day, int year = 2024) {
    return birthdaysOn(access, handle, current, year, month, day);
  }

  store::StoreEngine engine;
  store::RecordingSink sink;
  // Built from engine and sink, so it has to be declared after them: members are initialised in
  // the order of their declaration.
  store::RecordAccess access{engine, sink, [] { return 11; }};
  R current;
  int handle = 0;
};

// The people are saved out of order, so the sorted result comes from the index: "*0307Berger" lies
// before "*0307Zander". Ohne and Falsch have empty keys and appear on no day asked for.
// "*0308Maier" is the highest key, so that lookup runs into the end of the index.
TEST_F(Birthdays, SameDayInNameOrderAndNothingFromNeighbours) {
  add("Zander", "07.03.1961");
  add("Berger", "07.03.1975");
  add("Abel", "06.03.1980");
  add("Maier", "08.03.1990");
  add("Ohne", "");
  add("Falsch", "7.3.1961");
  EXPECT_EQ(on(3, 7), (Names{"Berger", "Zander"}));
  EXPECT_EQ(on(3, 6), (Names{"Abel"}));
  EXPECT_EQ(on(3, 8), (Names{"Maier"})) << "the last record of the index is listed once";
  EXPECT_EQ(on(12, 24), Names{});
  EXPECT_TRUE(sink.messages.empty());
}

// What counts is the year asked for, not the year of birth. In a common year the lookup for 28.02.
// covers "*0228" and then "*0229", which puts Achtund before Schalt.
TEST_F(Birthdays, TheTwentyNinthOfFebruaryIsShownOnTheTwentyEighthInCommonYears) {
  add("Schalt", "29.02.1980");
  add("Achtund", "28.02.1970");
  add("Erster", "01.03.1990");
  struct Case {
    int year, month, day;
    Names shown;
  };
  const Case cases[] = {
      {2027, 2, 28, {"Achtund", "Schalt"}},  // common year: the 29th's people after the 28th's
      {2024, 2, 28, {"Achtund"}},            // leap year: on their own day
      {2024, 2, 29, {"Schalt"}},
      {2100, 2, 28, {"Achtund", "Schalt"}},  // not a leap year (divisible by 100)
      {2000, 2, 28, {"Achtund"}},            // a leap year (divisible by 400)
      {2027, 3, 1, {"Erster"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(on(c.month, c.day, c.year), c.shown) << c.day << "." << c.month << "." << c.year;
}

TEST_F(Birthdays, EmptyFileAndCategoryRecords) {
  EXPECT_EQ(on(1, 1), Names{});
  R category;
  // A category record has no birthday and must not turn up under any day, so 1 January stays empty
  // after it is saved.
  ASSERT_TRUE(category.makeCategory("Kunden"));
  ASSERT_EQ(access.recSave(handle, category.data()), 1);
  EXPECT_EQ(on(1, 1), Names{});
  // A record whose name is taken for a category record, whatever it holds.
  add("?Seltsam", "01.01.1970");
  add("Neujahr", "01.01.1970");
  EXPECT_EQ(on(1, 1), (Names{"Neujahr"}));
}

TEST_F(Birthdays, RemovingTheBirthdayRemovesThePersonFromTheDay) {
  add("Berger", "07.03.1975");
  add("Zander", "07.03.1961");
  ASSERT_EQ(on(3, 7), (Names{"Berger", "Zander"}));

  R rec;
  // The lookup before left the birthday index selected. Reading Zander by name needs the name
  // index, and that read also makes the record current, which is what recOverwrite then replaces.
  ASSERT_GE(access.select(handle, kNameIndex), 0);
  ASSERT_TRUE(rec.set(R::kName, "Zander"));
  ASSERT_EQ(access.recRead(handle, rec.data()), 1);
  ASSERT_TRUE(rec.set(R::kBirthday, ""));
  // Empties the key to match the removed birthday before the record is written, so that the index
  // entry for 7 March goes with it.
  rec.updateBirthdayKey();
  ASSERT_EQ(access.recOverwrite(handle, rec.data()), 1);
  EXPECT_EQ(on(3, 7), (Names{"Berger"}));
}

TEST_F(Birthdays, LeavesTheBirthdayIndexSelected) {
  add("Berger", "07.03.1975");
  ASSERT_EQ(on(3, 7), (Names{"Berger"}));
  R rec;
  ASSERT_EQ(access.recFirst(handle, rec.data()), 1);
  EXPECT_EQ(rec.birthdayKey(), "*0307Berger");
}

}  // namespace
}  // namespace orbilo::addresses
