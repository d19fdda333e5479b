// Deleting an address: the record shown goes, also among equal names, and a
// flush that fails is reported instead of being taken for a durable delete.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "addresses/book/address_book_dialog.h"
#include "addresses/book/address_save.h"
#include "appstate/app_state.h"
#include "platform/qt/control_id.h"
#include "records/addresses/address_store.h"
#include "store/access/record_access.h"
#include "tests/addresses/failing_steps.h"
#include "tests/store/access/temp_store.h"
#include "tests/store/engine/faulty_file_system.h"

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

// The address book over a disk whose flush fails after the deletion: the
// form empties, as the address is gone from the file, and the user learns
// that it may come back.
TEST(AddressBookDelete, AFlushThatFailsIsToldAndTheFormEmpties) {
  store::testing::FaultyFileSystem files;
  calendar::ManualClock clock{calendar::LocalDateTime{2026, 3, 7, 10, 0, 0}};
  platform::PlatformServices platform;
  platform::ScriptedResponder responder;
  platform.messageBoxes().setResponder(&responder);
  shell::AppState state{clock, platform, files};
  const std::string base = testing::freshBase("damaged-delete-flush");  // left with its open mark set
  ASSERT_EQ(createAddressStore(state.engine, base), 1);
  state.addressStore = state.access.recOpen(base);
  ASSERT_GT(state.addressStore, 0);
  for (const char* name : {"Berger", "Mohr"}) {
    AddressRecord rec;
    ASSERT_TRUE(rec.set(AddressRecord::kName, name));
    ASSERT_EQ(state.access.recSave(state.addressStore, rec.data()), 1);
  }
  {
    ADRESSENDB d(state, nullptr);
    platform::control<QPushButton>(&d, kIdFirst)->click();
    ASSERT_EQ(platform::control<QLineEdit>(&d, kIdName)->text(), "Berger");
    // Sync 1 marks the file changed; the flush after the deletion follows.
    files.arm(0, 2);
    responder.queueAnswer(platform::kIdYes);
    platform::control<QPushButton>(&d, kIdDelete)->click();
    ASSERT_EQ(responder.count(), 2u);
    EXPECT_EQ(responder.requests()[1].text, "Die Löschung konnte nicht gesichert werden!");
    EXPECT_TRUE(platform::control<QLineEdit>(&d, kIdName)->text().isEmpty());
    EXPECT_EQ(state.engine.btCount(state.addressStore), 1);
  }
  (void)state.engine.btClose(state.addressStore);  // fails as the flush did; the file is thrown away
  platform.messageBoxes().setResponder(nullptr);
}

}  // namespace
}  // namespace orbilo::addresses
