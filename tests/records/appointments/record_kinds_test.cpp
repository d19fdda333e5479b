// Telling the kinds apart by key, and clearing what a kind does not set.

#include "records/appointments/record_kinds.h"

#include <gtest/gtest.h>

#include <cstring>

#include "records/appointments/appointment_record.h"
#include "records/appointments/record_keys.h"
#include "records/appointments/settings_records.h"
#include "tests/records/appointments/hex.h"

namespace orbilo::appointments {
namespace {

using testing::ascii;
using testing::expectedImage;
using testing::hexDump;

// Tells what kind of record a buffer holds from its primary key, then clears the bytes that this
// kind does not use. The clearing tests start from a buffer filled with 0xEE, set the fields of
// one kind and call clearUnsetFields with the result of recordKindOf. The key therefore has to be
// in place before the kind is asked for. Bytes still at 0xEE afterwards were left alone, and zeros
// were cleared or written.
TEST(RecordKinds, KeyNamesTheKind) {
  const struct {
    const char* key;
    RecordKind kind;
  } cases[] = {
      {"20011231085109.00", RecordKind::Appointment},
      {"20011231085109.00N", RecordKind::Note},
      {"200112310852Thema", RecordKind::Topic},
      {"200112310852ThemaN", RecordKind::Note},
      {"#0856", RecordKind::Fixed},
      {"880", RecordKind::ObjectName},
      {"884", RecordKind::ObjectName},
      {"885", RecordKind::Unknown},
      {"**ZEITRAUM", RecordKind::TimeDivision},
      {"$AUSGESCHALTEN", RecordKind::LastRun},
      {"!LETZTERALARM", RecordKind::LastAlarm},
      {"FARBCODEW", RecordKind::Colour},
      {"FARBCODEX", RecordKind::Unknown},
      {"", RecordKind::Unknown},
      {"2001123108", RecordKind::Unknown},
  };
  for (const auto& c : cases) {
    AppointmentRecord rec;
    rec.setPrimaryKey(c.key);
    EXPECT_EQ(recordKindOf(rec), c.kind) << '"' << c.key << '"';
  }
}

// A buffer as the program leaves it after other work: every byte in use.
AppointmentRecord dirtyBuffer() {
  // 0xEE is neither zero nor a character the tests store, so a byte that escaped the clearing
  // stands out.
  AppointmentRecord rec;
  for (auto& b : rec.bytes()) b = 0xEE;
  return rec;
}

// An object name uses the text at offset 22 and the key at 136. The expected image is zero
// elsewhere, which also covers the rest of both fields after their terminators.
TEST(ClearUnsetFields, ObjectNameKeepsOnlyNameAndKey) {
  AppointmentRecord rec = dirtyBuffer();
  rec.setPrimaryKey("881");
  ASSERT_TRUE(rec.setText("Raum 2"));
  clearUnsetFields(rec, recordKindOf(rec));
  const auto expected = expectedImage(AppointmentRecord::kSize, {{22, ascii("Raum 2")}, {136, ascii("881")}});
  const std::vector<std::uint8_t> got(rec.bytes().begin(), rec.bytes().end());
  EXPECT_EQ(got, expected) << hexDump(got);
}

TEST(ClearUnsetFields, FixedAppointmentLosesDateAndObjectKey) {
  AppointmentRecord rec = dirtyBuffer();
  // The first slot is 0 and the last is 2. That 0 at key byte 23 looks like the end of a string,
  // so clearing the key's padding from the first zero on would destroy the last slot at byte 24.
  buildFixedKey(rec, {851, 0x01, "20240101", "20240630", 1, 0, 2});
  rec.setTimeText("Thema");
  ASSERT_TRUE(rec.setText("Jour fixe"));
  rec.setAlarmWord(0xEEEEEEEE);
  clearUnsetFields(rec, recordKindOf(rec));
  EXPECT_EQ(rec.dateText(), "");
  for (auto b : rec.objectKeyBytes()) ASSERT_EQ(b, 0) << "index 1 must not list the rule";
  EXPECT_EQ(rec.primaryKeyBytes()[24], 2) << "the last slot after the 0 of the first stays";
  EXPECT_EQ(rec.alarmWord(), 0xEEEEEEEEu);
  EXPECT_EQ(rec.text(), "Jour fixe");
  // "Jour fixe" takes 9 bytes and its terminator is at 9, so byte 10 is the first one of padding.
  EXPECT_EQ(rec.bytes()[AppointmentRecord::kText.offset + 10], 0) << "text padding is cleared";
}

TEST(ClearUnsetFields, AppointmentKeepsItsObjectKeyBytes) {
  AppointmentRecord rec = dirtyBuffer();
  rec.setDateText("20011231");
  rec.setTimeText("09.00");
  ASSERT_TRUE(rec.setText("x"));
  rec.setAlarmWord(0);
  // Weekday 0 is Monday, and its zero byte lies before the slot and the priority in the object
  // key. Those two must survive the clearing, while the unused bytes behind them become 0.
  buildAppointmentKey(rec, 851, 0, 2, kPriorityNormal);
  clearUnsetFields(rec, recordKindOf(rec));
  EXPECT_EQ(rec.slotIndexByte(), 2);
  EXPECT_EQ(rec.priorityByte(), kPriorityNormal);
  EXPECT_EQ(rec.objectKeyBytes()[16], 0);
  EXPECT_EQ(rec.bytes()[165], 0);
  EXPECT_EQ(rec.bytes()[195], 0);
}

TEST(ClearUnsetFields, TimeDivisionStartMayReachIntoTheTextField) {
  AppointmentRecord rec = dirtyBuffer();
  rec.setPrimaryKey(kTimeDivisionKey);
  // What the dialog's own code writes: three texts at raw offsets.
  std::memcpy(rec.data() + kSlotLengthOffset, " 1.00", 6);
  // Eight bytes from offset 17 reach to 24, while the text field begins at 22. For this kind the
  // start time has to be kept across that border, and the text bytes behind it are cleared.
  std::memcpy(rec.data() + kDayStartOffset, "10.0000", 8);
  std::memcpy(rec.data() + kDayEndOffset, "17.00", 6);
  clearUnsetFields(rec, recordKindOf(rec));
  EXPECT_EQ(timeDivisionTextsOf(rec), (TimeDivisionTexts{" 1.00", "10.0000", "17.00"}));
  EXPECT_EQ(rec.bytes()[30], 0);
  EXPECT_EQ(rec.bytes()[AppointmentRecord::kAlarmWord.offset], 0);
}

// Without a known kind there is no telling which bytes are in use, so the record must come back
// unchanged, 0xEE bytes included.
TEST(ClearUnsetFields, UnknownKindIsLeftAlone) {
  AppointmentRecord rec = dirtyBuffer();
  rec.setPrimaryKey("ZZSOMETHING");
  const AppointmentRecord before = rec;
  clearUnsetFields(rec, recordKindOf(rec));
  EXPECT_EQ(rec, before);
}

}  // namespace
}  // namespace orbilo::appointments
