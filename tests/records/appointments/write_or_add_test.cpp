// Saving appointment records by write-or-add into a real appointment file.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "records/appointments/settings_records.h"
#include "store/access/record_access.h"
#include "tests/store/access/temp_store.h"

namespace orbilo::appointments {
namespace {

// Saves appointments and settings into a real file through writeOrAdd and reads them back.
// writeOrAdd looks the record up by its primary key, overwrites it if it exists and adds it
// otherwise, with probe as the buffer for the record found so that work keeps the new contents. It
// also clears fields the record's kind does not use, which keeps settings out of the object index.
// Tests select an index before they read, because reads and scans follow the selected one.
class AppointmentFile : public ::testing::Test {
 protected:
  void SetUp() override {
    base = testing::freshBase("termine");
    ASSERT_EQ(createAppointmentStore(engine, base), 1);
    handle = access.recOpen(base);
    ASSERT_GT(handle, 0);
  }

  // An appointment of object 851 on Monday 31.12.2001 in slot `slot`.
  AppointmentRecord appointment(const char* label, int slot, const char* text) {
    AppointmentRecord rec;
    rec.setDateText("20011231");
    rec.setTimeText(label);
    // EXPECT is used because this helper returns a value: an ASSERT would need a function
    // returning void.
    EXPECT_TRUE(rec.setText(text));
    buildAppointmentKey(rec, 851, 0, slot, kPriorityNormal);
    return rec;
  }

  AppointmentRecord readBack(const std::string& key) {
    AppointmentRecord rec;
    rec.setPrimaryKey(key);
    // select gives 0 while no record is current yet; -1 means a damaged index.
    EXPECT_GE(access.select(handle, kPrimaryIndex), 0);
    // The key set in rec is the search value, and the record found replaces the buffer's contents.
    // If nothing is found the test is marked as failed, but rec is still returned.
    EXPECT_EQ(access.recRead(handle, rec.data()), 1) << key;
    return rec;
  }

  store::StoreEngine engine;
  store::RecordingSink sink;
  store::RecordAccess access{engine, sink, [] { return 11; }};
  std::string base;
  int handle = 0;
  AppointmentRecord work;
  AppointmentRecord probe;
};

TEST_F(AppointmentFile, SecondSaveUnderTheSameKeyOverwritesTheFirst) {
  work = appointment("09.00", 2, "erst");
  ASSERT_EQ(writeOrAdd(access, handle, work, probe), 1);
  work = appointment("09.00", 2, "dann");
  ASSERT_EQ(writeOrAdd(access, handle, work, probe), 1);
  // One record after two saves shows that the second one replaced the first instead of adding a
  // twin under the same key.
  EXPECT_EQ(engine.btCount(handle), 1);
  EXPECT_EQ(readBack("20011231085109.00").text(), "dann");
  EXPECT_EQ(probe.text(), "erst") << "probe holds the record that was replaced";
  EXPECT_TRUE(sink.messages.empty());
}

// The entry dialog asks before it overwrites. While its question is open the
// timer's alarm search may read other records; the save must still go to
// the record of the key, not to whatever became current meanwhile.
TEST_F(AppointmentFile, RecordMadeCurrentDuringTheQuestionIsNotOverwritten) {
  work = appointment("09.00", 2, "neun");
  ASSERT_EQ(writeOrAdd(access, handle, work, probe), 1);
  work = appointment("10.00", 3, "zehn");
  ASSERT_EQ(writeOrAdd(access, handle, work, probe), 1);

  work = appointment("09.00", 2, "neun, verschoben");
  ASSERT_TRUE(recordExists(access, handle, work, probe));  // "Termin überschreiben?"
  AppointmentRecord elsewhere;                             // meanwhile: another read
  elsewhere.setPrimaryKey("20011231085110.00");
  // Makes the 10.00 appointment current. An overwrite that went to the current record would now
  // replace "zehn", so writeOrAdd has to look up the key of work again.
  ASSERT_EQ(access.recRead(handle, elsewhere.data()), 1);
  ASSERT_EQ(writeOrAdd(access, handle, work, probe), 1);

  EXPECT_EQ(engine.btCount(handle), 2);
  EXPECT_EQ(readBack("20011231085109.00").text(), "neun, verschoben");
  EXPECT_EQ(readBack("20011231085110.00").text(), "zehn");
}

TEST_F(AppointmentFile, SettingsRecordFromADirtyBufferStaysOutOfIndexOne) {
  work = appointment("09.00", 2, "Termin");
  ASSERT_EQ(writeOrAdd(access, handle, work, probe), 1);
  // The buffer still holds the appointment; the name record reuses it.
  work.setPrimaryKey(objectNameKey(851));
  // The date, label and object key of the appointment are still in work at this point. If they
  // were saved along, index 1 would list the name record under 31.12.2001.
  ASSERT_TRUE(work.setText("Dr. Berger"));
  ASSERT_EQ(writeOrAdd(access, handle, work, probe), 1);

  const AppointmentRecord name = readBack("880");
  EXPECT_EQ(name.text(), "Dr. Berger");
  EXPECT_EQ(name.dateText(), "");
  for (auto b : name.objectKeyBytes()) ASSERT_EQ(b, 0);

  // Index 1 lists object 851's day: only the appointment.
  AppointmentRecord rec;
  ASSERT_GE(access.select(handle, kObjectIndex), 0);
  // The search gives just the object code and the day and leaves weekday, slot and priority at 0.
  // It still lands on the appointment of that day, whose slot is 2.
  std::memcpy(rec.objectKeyBytes().data(), "085120011231", 12);
  ASSERT_EQ(access.recFind(handle, rec.data()), 1);
  EXPECT_EQ(rec.primaryKey(), "20011231085109.00");
  // recNext returns 1 even when no record follows, so the end of the index shows in the status and
  // not in the result.
  ASSERT_EQ(access.recNext(handle, rec.data()), 1);
  EXPECT_EQ(access.status(), -1) << "the name record must not follow in index 1";
}

TEST_F(AppointmentFile, ColourRecordIsCreatedByTheFirstWrite) {
  AppointmentRecord rec;
  rec.setPrimaryKey(colourKey(ColourSlot::Holiday));
  ASSERT_GE(access.select(handle, kPrimaryIndex), 0);
  // A missing record is reported as 0, and the caller then falls back on defaultColour.
  EXPECT_EQ(access.recRead(handle, rec.data()), 0) << "no colour record: the default applies";

  makeColourRecord(work, ColourSlot::Holiday, {120, 128, 0});
  ASSERT_EQ(writeOrAdd(access, handle, work, probe), 1);
  // Blue alone changes, from 0 to 5. The count stays at 1 and the new blue is read back, so the
  // second write replaced the record.
  makeColourRecord(work, ColourSlot::Holiday, {120, 128, 5});
  ASSERT_EQ(writeOrAdd(access, handle, work, probe), 1);
  EXPECT_EQ(engine.btCount(handle), 1);
  EXPECT_EQ(colourOf(readBack("FARBCODEF")), (Rgb{120, 128, 5}));
}

TEST_F(AppointmentFile, IndexZeroOrdersTheKindsAsTheScansExpect) {
  // Saved in mixed order, so that the sequence read back comes from the index. Keys sort by
  // character code: "!", "#", "$" and "*" lie before the digits, and the digits before "F".
  const char* keys[] = {"FARBCODES",      "880",          "20011231085109.00", "**ZEITRAUM",
                        "$AUSGESCHALTEN", "!LETZTERALARM"};
  for (const char* key : keys) {
    // Empties the buffer so that the fields of the previous kind are not carried into the next
    // record.
    work.clear();
    work.setPrimaryKey(key);
    ASSERT_EQ(writeOrAdd(access, handle, work, probe), 1) << key;
  }
  work.clear();
  buildFixedKey(work, {852, 0x01, "20020101", "20020630", 1, 1, 1});
  ASSERT_EQ(writeOrAdd(access, handle, work, probe), 1);

  std::vector<std::string> order;
  AppointmentRecord rec;
  ASSERT_GE(access.select(handle, kPrimaryIndex), 0);
  ASSERT_EQ(access.recFirst(handle, rec.data()), 1);
  // Five characters are enough to tell the kinds apart, and they stop before the raw weekday byte
  // of the fixed key. The record is stored before moving on, and the status has to be checked as
  // well, because recNext still returns 1 at the end.
  do order.push_back(rec.primaryKey().substr(0, 5));
  while (access.recNext(handle, rec.data()) == 1 && access.status() != store::kStatusEnd);
  EXPECT_EQ(order, (std::vector<std::string>{"!LETZ", "#0852", "$AUSG", "**ZEI", "20011", "880", "FARBC"}));
}

}  // namespace
}  // namespace orbilo::appointments
