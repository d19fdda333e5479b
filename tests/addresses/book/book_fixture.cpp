/*
 * Builds address records for tests, saves them to the address file held in the shared program
 * state, and reads them back for comparison. Fields are set in a local record first, and a refused
 * value or save ends the helper with a test failure. Reading back selects the name index, then
 * steps from the first record until no next one is found.
 */
#include "tests/addresses/book/book_fixture.h"

#include "records/addresses/address_store.h"
#include "store/access/record_walk.h"

namespace orbilo::testing {

using addresses::AddressRecord;

BookFixture::BookFixture() : AppWorldTest({2026, 3, 7, 10, 0, 0}) { openNewAddressFile(); }

void BookFixture::put(std::vector<const char*> values) {
  // Trailing fields may be left off and are stored as empty text; values beyond the ninth would be
  // dropped.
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
  // 0 only says that no record is current yet; -1 would be a damaged index.
  EXPECT_GE(state.access.select(state.addressStore, addresses::kNameIndex), 0);
  if (state.engine.btCount(state.addressStore) < 1) return out;
  if (state.engine.btStart(state.addressStore, rec.data()) != 1) return out;
  do {
    out.push_back(rec.name() + "|" + rec.matchcode());
  } while (store::stepForward(state.access, state.addressStore, rec.data()));
  return out;
}

int BookFixture::count() { return state.engine.btCount(state.addressStore); }

}  // namespace orbilo::testing
