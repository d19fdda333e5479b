#include "tests/addresses/book/book_fixture.h"

#include <QCoreApplication>
#include <QDir>

#include "addresses/records/address_store.h"
#include "store/access/record_walk.h"
#include "tests/support/sandbox.h"

namespace orbilo::testing {

using addresses::AddressRecord;

BookFixture::BookFixture() : dir(freshDirectory("book")) {
  platform.messageBoxes().setResponder(&responder);
  QDir::setCurrent(QString::fromStdString(dir.string()));
  EXPECT_EQ(addresses::createAddressStore(state.engine, "adressen"), 1);
  state.addressStore = state.access.recOpen("adressen");
  EXPECT_GT(state.addressStore, 0);
}

BookFixture::~BookFixture() {
  QCoreApplication::processEvents();
  if (state.addressStore > 0) (void)state.access.recClose(state.addressStore);
  platform.messageBoxes().setResponder(nullptr);
}

void BookFixture::put(std::vector<const char*> values) {
  values.resize(9, "");
  const store::Field fields[] = {
      AddressRecord::kName,          AddressRecord::kBirthday,     AddressRecord::kMatchcode,
      AddressRecord::kStreet,        AddressRecord::kPostcodeTown, AddressRecord::kPhonePrivate,
      AddressRecord::kPhoneBusiness, AddressRecord::kBtx,          AddressRecord::kFax};
  AddressRecord rec;
  for (std::size_t i = 0; i < 9; ++i) ASSERT_TRUE(rec.set(fields[i], values[i])) << values[i];
  rec.updateBirthdayKey();
  ASSERT_EQ(state.access.recSave(state.addressStore, rec.data()), 1);
}

void BookFixture::putCategory(const char* matchcode) {
  AddressRecord rec;
  ASSERT_TRUE(rec.makeCategory(matchcode));
  ASSERT_EQ(state.access.recSave(state.addressStore, rec.data()), 1);
}

std::vector<std::string> BookFixture::stored() {
  std::vector<std::string> out;
  AddressRecord rec;
  (void)state.access.select(state.addressStore, addresses::kNameIndex);
  if (state.engine.btCount(state.addressStore) < 1) return out;
  if (state.engine.btStart(state.addressStore, rec.data()) != 1) return out;
  do {
    out.push_back(rec.name() + "|" + rec.matchcode());
  } while (store::stepForward(state.access, state.addressStore, rec.data()));
  return out;
}

int BookFixture::count() { return state.engine.btCount(state.addressStore); }

}  // namespace orbilo::testing
