// The address book's two walks: the matchcodes of the category records and
// the names "Suche" lists, on a sound file and on one whose steps fail.
#include "addresses/book/address_lists.h"

#include <gtest/gtest.h>

#include "records/addresses/address_store.h"
#include "store/access/record_access.h"
#include "tests/addresses/failing_steps.h"
#include "tests/store/access/temp_store.h"

namespace orbilo::addresses {
namespace {

using Names = std::vector<std::string>;

class AddressLists : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string base = testing::freshBase("lists");
    ASSERT_EQ(createAddressStore(engine, base), 1);
    handle = engine.btOpen(base);
    ASSERT_GT(handle, 0);
    for (const char* m : {"Arzt", "Kunde", "Verein"}) save("?" + std::string(m), "");
    for (const char* n : {"Maier", "Meier", "Mohr", "Berger"}) save(n, "Kunde");
  }
  void TearDown() override { EXPECT_EQ(engine.btClose(handle), 1); }
  void save(const std::string& name, const std::string& matchcode) {
    AddressRecord rec;
    ASSERT_TRUE(rec.set(AddressRecord::kName, name));
    ASSERT_TRUE(rec.set(AddressRecord::kMatchcode, matchcode));
    ASSERT_EQ(engine.btAdd(handle, rec.data()), 1);
  }
  SearchResult search(store::RecordAccess& access, const std::string& name, const std::string& matchcode) {
    buffer.clear();
    EXPECT_TRUE(buffer.set(AddressRecord::kName, name)) << name;
    EXPECT_TRUE(buffer.set(AddressRecord::kMatchcode, matchcode)) << matchcode;
    return searchNames(access, handle, buffer, !name.empty(), name.empty() ? matchcode : name);
  }

  store::StoreEngine engine;
  store::RecordingSink sink;
  int handle = 0;
  AddressRecord buffer;
};

TEST_F(AddressLists, OnASoundFile) {
  store::RecordAccess access(engine, sink, [] { return 0; });
  EXPECT_EQ(categoryMatchcodes(access, handle, buffer), Names({"Arzt", "Kunde", "Verein"}));
  const SearchResult me = search(access, "Me", "");
  ASSERT_TRUE(me.found);
  EXPECT_EQ(me.first.name(), "Meier");
  EXPECT_EQ(me.names, Names({"Meier", "Mohr"}));
  EXPECT_EQ(search(access, "", "Kunde").names, Names({"Maier", "Meier", "Mohr", "Berger"}));
}

// However the user types it: case and umlauts do not matter, and a search
// that matches nothing finds nothing (not the next record of the index).
TEST_F(AddressLists, SearchIgnoresCaseAndUmlauts) {
  save("M\xFCller", "Kunde");
  save("\xD6zdemir", "Verein");
  store::RecordAccess access(engine, sink, [] { return 0; });
  struct Case {
    const char* name;
    const char* matchcode;
    const char* first;  // "" for no match
  };
  const Case cases[] = {
      {"me", "", "Meier"},
      {"MEI", "", "Meier"},
      {"muller", "", "M\xFCller"},
      {"M\xDCLLER", "", "M\xFCller"},
      {"oz", "", "\xD6zdemir"},
      {"Mz", "", ""},
      {"Zz", "", ""},
      {"", "kunde", "Maier"},
      {"", "VEREIN", "\xD6zdemir"},
      {"", "Arz", ""},
  };
  for (const Case& c : cases) {
    const SearchResult r = search(access, c.name, c.matchcode);
    EXPECT_EQ(r.found, *c.first != '\0') << c.name << c.matchcode;
    if (r.found) {
      EXPECT_EQ(r.first.name(), c.first) << c.name << c.matchcode;
    }
  }
  EXPECT_EQ(search(access, "m", "").names, Names({"Maier", "Meier", "Mohr", "M\xFCller"}));
}

// A damaged index: from the second step on, every step fails without
// moving. The walks end with what they had instead of listing one record
// for ever. The searches walk from the index's first record (the three
// category records come first), so their steps fail later: after two names,
// as the combo fill's do.
TEST_F(AddressLists, StepsThatFailEndTheWalks) {
  struct Case {
    const char* what;
    std::function<std::size_t(store::RecordAccess&)> listed;
    std::size_t expected;
    int failAt;
  } const cases[] = {
      {"combo fill", [&](store::RecordAccess& a) { return categoryMatchcodes(a, handle, buffer).size(); }, 2,
       2},
      {"search by name", [&](store::RecordAccess& a) { return search(a, "M", "").names.size(); }, 2, 6},
      {"search by matchcode", [&](store::RecordAccess& a) { return search(a, "", "Kunde").names.size(); }, 2,
       5},
  };
  for (const Case& c : cases) {
    testing::FailingSteps ops(engine);
    ops.failAt = c.failAt;
    store::RecordAccess failing(ops, sink, [] { return 0; });
    EXPECT_EQ(c.listed(failing), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace orbilo::addresses
