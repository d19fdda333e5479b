// Deleting an address: the record shown goes, also among equal names, and a
// flush that fails is reported instead of being taken for a durable delete.
#include <gtest/gtest.h>

#include "addresses/book/address_save.h"
#include "addresses/records/address_store.h"
#include "store/access/record_access.h"
#include "tests/addresses/failing_steps.h"
#include "tests/store/access/temp_store.h"

namespace orbilo::addresses {
namespace {

class AddressDelete : public ::testing::Test {
 protected:
  // A fresh file holding two addresses of the same name.
  void makeFile() {
    stored.clear();
    const std::string base = testing::freshBase("delete");
    ASSERT_EQ(createAddressStore(engine, base), 1);
    handle = engine.btOpen(base);
    ASSERT_GT(handle, 0);
    for (const char* street : {"Am Hof 3", "Markt 1"}) {
      AddressRecord rec;
      ASSERT_TRUE(rec.set(AddressRecord::kName, "Berger"));
      ASSERT_TRUE(rec.set(AddressRecord::kStreet, street));
      ASSERT_EQ(engine.btAdd(handle, rec.data()), 1);
      stored.push_back(rec);
    }
    ASSERT_EQ(engine.btSync(handle), 1);
  }
  void TearDown() override { closeFile(); }
  void closeFile() {
    if (handle > 0) {
      EXPECT_EQ(engine.btClose(handle), 1);
    }
    handle = 0;
  }
  // The streets stored under "Berger", read back from the file.
  std::vector<std::string> streets() {
    std::vector<std::string> out;
    AddressRecord rec;
    if (engine.btStart(handle, rec.data()) != 1) return out;
    do out.push_back(rec.get(AddressRecord::kStreet));
    while (engine.btNext(handle, rec.data()) == 1 && engine.btStatus() != store::kStatusEnd);
    return out;
  }

  store::StoreEngine engine;
  store::RecordingSink sink;
  int handle = 0;
  std::vector<AddressRecord> stored;
  AddressRecord probe;
};

TEST_F(AddressDelete, TakesTheRecordShownAndTellsWhetherItReachedTheDisk) {
  struct Case {
    const char* what;
    bool failSync;
    DeleteOutcome expected;
  } const cases[] = {
      {"flush works", false, DeleteOutcome::Deleted},
      {"flush fails", true, DeleteOutcome::NotFlushed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    closeFile();
    makeFile();
    testing::FailingSteps ops(engine);
    ops.failSync = c.failSync;
    store::RecordAccess access(ops, sink, [] { return 0; });
    EXPECT_EQ(deleteAddress(access, handle, stored[1], probe), c.expected);
    EXPECT_EQ(streets(), std::vector<std::string>({"Am Hof 3"})) << "the second Berger goes, the first stays";
  }
}

TEST_F(AddressDelete, ARecordNoLongerStoredIsNotDeleted) {
  makeFile();
  store::RecordAccess access(engine, sink, [] { return 0; });
  AddressRecord other = stored[0];
  ASSERT_TRUE(other.set(AddressRecord::kStreet, "Gasse 9"));
  EXPECT_EQ(deleteAddress(access, handle, other, probe), DeleteOutcome::NotDeleted);
  EXPECT_EQ(streets().size(), 2u);
}

}  // namespace
}  // namespace orbilo::addresses
