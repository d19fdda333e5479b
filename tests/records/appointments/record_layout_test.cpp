// Byte-exact layout of the appointment file's records and their keys.

#include <gtest/gtest.h>

#include "records/appointments/alarm_word.h"
#include "records/appointments/appointment_record.h"
#include "records/appointments/record_keys.h"
#include "records/appointments/settings_records.h"
#include "tests/records/appointments/hex.h"

namespace orbilo::appointments {
namespace {

using testing::ascii;
using testing::expectedImage;
using testing::hexDump;

// Compares whole appointment-file records with hand-written byte images and reads the same values
// back through the accessors. Dated records get their day and label first, because the key
// builders copy both into the primary key and the day into the object key. Fixed appointments keep
// their rule inside the primary key, and settings records reuse the ordinary fields for other
// values. The remaining tests cover the limits of the text fields and the bit layout of the alarm
// word.
std::vector<std::uint8_t> imageOf(const AppointmentRecord& rec) {
  return {rec.bytes().begin(), rec.bytes().end()};
}

// Sets what the key builders read from the record. Called without these two values, they would
// have no day or label to put into the key.
AppointmentRecord datedRecord(const std::string& day, const std::string& label) {
  AppointmentRecord rec;
  rec.setDateText(day);
  rec.setTimeText(label);
  return rec;
}

TEST(AppointmentRecordLayout, AppointmentWithAlarmIsByteExact) {
  // Object 851, Monday 31.12.2001, 09.00 (slot 2), "wichtig", an alarm.
  AppointmentRecord rec = datedRecord("20011231", "09.00");
  ASSERT_TRUE(rec.setText("Zahnarzt"));
  rec.setAlarmWord(AlarmWord::pack(1, 30, 480).raw());
  // Writes three places: the object code at 17, the primary key at 136 and the object key at 166.
  // In the object key the head "085120011231" is followed by raw bytes for weekday 0, slot 2 and
  // priority 161.
  buildAppointmentKey(rec, 851, 0, 2, kPriorityImportant);

  const auto expected =
      expectedImage(AppointmentRecord::kSize,
                    {{0, ascii("20011231")},
                     {11, ascii("09.00")},
                     {17, ascii("0851")},
                     {22, ascii("Zahnarzt")},
                     {132, {0xF0, 0x10, 0xF0, 0x00}},  // 30 << 3 | 1 << 12 | 480 << 15, little-endian
                     {136, ascii("20011231085109.00")},
                     {166, ascii("085120011231")},
                     {178, {0x00, 0x02, 161, 0x00}}});
  EXPECT_EQ(imageOf(rec), expected) << hexDump(imageOf(rec)) << "\nexpected" << hexDump(expected);
}

TEST(AppointmentRecordLayout, NoteOnTopicOfAMondayEndsObjectKeyAtTheWeekday) {
  AppointmentRecord rec = datedRecord("20011231", "Thema");
  // The N follows the label directly, giving "200112310852" + "Thema" + "N". Weekday, slot and
  // priority are all 0 here, so nothing but zeros may follow the 12-character head of the object
  // key.
  buildNoteKey(rec, 852, 0, 0, 0);
  EXPECT_EQ(rec.primaryKey(), "200112310852ThemaN");
  const auto key = rec.objectKeyBytes();
  EXPECT_EQ(std::string(key.begin(), key.begin() + 12), "085220011231");
  EXPECT_EQ(std::vector<std::uint8_t>(key.begin() + 12, key.end()), std::vector<std::uint8_t>(17, 0));
}

TEST(AppointmentRecordLayout, KeyBuildersLeaveDateAndTextAlone) {
  AppointmentRecord rec = datedRecord("20240307", "14.00");
  ASSERT_TRUE(rec.setText("Besprechung"));
  rec.setAlarmWord(77);
  // 7 March 2024 is a Thursday, which is 3 when Monday counts as 0. The non-zero weekday, slot and
  // priority show that each lands in its own byte.
  buildNoteKey(rec, 855, 3, 7, kPriorityVeryImportant + kNotePriorityOffset);
  EXPECT_EQ(rec.dateText(), "20240307");
  EXPECT_EQ(rec.timeText(), "14.00");
  EXPECT_EQ(rec.text(), "Besprechung");
  EXPECT_EQ(rec.alarmWord(), 77u);
  EXPECT_EQ(rec.primaryKey(), "20240307085514.00N");
  EXPECT_EQ(rec.objectCode(), 855);
  EXPECT_EQ(rec.weekdayByte(), 3);
  EXPECT_EQ(rec.slotIndexByte(), 7);
  EXPECT_EQ(rec.priorityByte(), 173);
}

TEST(AppointmentRecordLayout, FixedAppointmentKeyHoldsTheWholeRule) {
  // All objects, Monday and Friday, 01.01.2002 - 30.06.2002, every 2 weeks, slots 3-5.
  AppointmentRecord rec;
  // In the weekday mask bit 0 is Monday and bit 4 is Friday, so both together are 0x11.
  const FixedRule rule{kAllObjects, 0x11, "20020101", "20020630", 2, 3, 5};
  buildFixedKey(rec, rule);
  std::vector<std::uint8_t> key = ascii("#0856");
  key.push_back(0x11);
  // The two dates are followed by the interval as the character "2", while the slots after it are
  // raw bytes 3 and 5. Date and object key stay empty, as a rule belongs to no single day.
  for (auto b : ascii("20020101200206302")) key.push_back(b);
  key.insert(key.end(), {3, 5, 0});
  const auto expected = expectedImage(AppointmentRecord::kSize, {{17, ascii("0856")}, {136, key}});
  EXPECT_EQ(imageOf(rec), expected) << hexDump(imageOf(rec));
  EXPECT_EQ(fixedRuleOf(rec), rule);
}

TEST(AppointmentRecordLayout, FixedRuleWithTopicSlotKeepsTheBytesAfterTheZero) {
  AppointmentRecord rec;
  const FixedRule rule{853, 0x7F, "20240101", "20241231", 4, 0, 3};
  buildFixedKey(rec, rule);
  // A first slot of 0 ends the key for code that reads it as a string. The last slot follows at
  // byte 24, so fixedRuleOf has to read by position to get the rule back whole.
  EXPECT_EQ(rec.primaryKeyBytes()[23], 0);
  EXPECT_EQ(rec.primaryKeyBytes()[24], 3);
  EXPECT_EQ(fixedRuleOf(rec), rule);
}

TEST(AppointmentRecordLayout, FixedRuleOfRefusesKeysThatAreNoRule) {
  AppointmentRecord rec;
  // The first key has the "#" but a letter within the object code; the second is a dated key
  // without the "#".
  rec.setPrimaryKey("#08x1");
  EXPECT_FALSE(fixedRuleOf(rec));
  rec.setPrimaryKey("20011231085109.00");
  EXPECT_FALSE(fixedRuleOf(rec));
}

TEST(AppointmentRecordLayout, ObjectCodesAndNameKeys) {
  // The name key is the object code plus 29, so 851 gives "880" and 855 gives "884". The
  // neighbours 850 and 856 still have a code text but get an empty name key.
  const struct {
    int code;
    const char* text;
    const char* nameKey;
  } cases[] = {{851, "0851", "880"}, {855, "0855", "884"}, {856, "0856", ""}, {850, "0850", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(objectCodeText(c.code), c.text) << c.code;
    EXPECT_EQ(objectNameKey(c.code), c.nameKey) << c.code;
  }
  EXPECT_EQ(fixedKeyPrefix(852), "#0852");
}

TEST(AppointmentRecordText, RefusesWhatDoesNotFitOrCannotBeStored) {
  AppointmentRecord rec;
  ASSERT_TRUE(rec.setTextUtf8("Müller: Übergabe"));
  EXPECT_EQ(rec.text(),
            "M\xFCller: \xDC"
            "bergabe");
  EXPECT_EQ(rec.textUtf8(), "Müller: Übergabe");

  // 109 characters and a zero fill the text field from 22 to 131. The alarm word starts at 132, so
  // a longer text would overwrite it.
  EXPECT_TRUE(rec.setText(std::string(109, 'x')));
  EXPECT_FALSE(rec.setText(std::string(110, 'y')));
  EXPECT_EQ(rec.text(), std::string(109, 'x')) << "a refused text leaves the field as it was";
  EXPECT_FALSE(rec.setTextUtf8("Zug nach \xE6\x9D\xB1\xE4\xBA\xAC"));  // Tokyo in kanji
  // A lead byte without its continuation byte cannot be decoded, so the whole text is refused.
  EXPECT_FALSE(rec.setTextUtf8("\xC3"));                               // broken UTF-8
  EXPECT_EQ(rec.text(), std::string(109, 'x'));
  EXPECT_EQ(rec.bytes()[AppointmentRecord::kAlarmWord.offset], 0) << "nothing spilled past the field";
}

TEST(AppointmentRecordText, FixedFormSettersCutToTheirField) {
  AppointmentRecord rec;
  // Unlike setText, this setter cuts instead of refusing. Five characters and a zero fill offsets
  // 11 to 16, and a sixth character would push the terminator into the object code at 17.
  rec.setTimeText("08.300");
  EXPECT_EQ(rec.timeText(), "08.30");
  EXPECT_EQ(rec.bytes()[AppointmentRecord::kObjectCode.offset], 0);
}

// The interval takes bits 3 to 11, the days bits 12 to 14 and the start minute bits 15 to 27. For
// 3 days, 75 minutes and minute 525 that is 12288 + 600 + 17203200 = 17216088.
TEST(AlarmWordBits, PacksAndUnpacksEveryField) {
  const struct {
    int days, interval, start;
    std::uint32_t raw;
  } cases[] = {
      {0, 5, 0, 5u << 3},
      {7, 0, 0, 7u << 12},
      {0, 0, 1439, 1439u << 15},
      {3, 75, 525, (3u << 12) | (75u << 3) | (525u << 15)},
      {7, 360, 1439, (7u << 12) | (360u << 3) | (1439u << 15)},
  };
  for (const auto& c : cases) {
    const AlarmWord w = AlarmWord::pack(c.days, c.interval, c.start);
    EXPECT_EQ(w.raw(), c.raw) << c.days << "/" << c.interval << "/" << c.start;
    EXPECT_EQ(w.daysBefore(), c.days);
    EXPECT_EQ(w.intervalMinutes(), c.interval);
    EXPECT_EQ(w.startMinute(), c.start);
    EXPECT_EQ(w.raw() & 0xF0000007u, 0u) << "unused bits stay 0";
  }
  EXPECT_FALSE(AlarmWord().isSet());
  // Each value is one above what its bits can hold. Unmasked, 8 days shifted by 12 would set bit
  // 15, the lowest bit of the start minute.
  EXPECT_EQ(AlarmWord::pack(8, 512, 8192).raw(), 0u) << "too-large values cannot spill into neighbours";
}

TEST(SettingsRecords, TimeDivisionTextsLieAtTheirOffsets) {
  AppointmentRecord rec;
  // This text must be gone afterwards, since a time division record keeps its three times in bytes
  // of the date, object code and object key fields.
  ASSERT_TRUE(rec.setText("left over"));
  makeTimeDivisionRecord(rec, {"1.00", "08.00", "17.00"});
  const auto expected = expectedImage(
      AppointmentRecord::kSize,
      {{0, ascii("1.00")}, {17, ascii("08.00")}, {136, ascii("**ZEITRAUM")}, {166, ascii("17.00")}});
  EXPECT_EQ(imageOf(rec), expected) << hexDump(imageOf(rec));
  EXPECT_EQ(timeDivisionTextsOf(rec), (TimeDivisionTexts{"1.00", "08.00", "17.00"}));
  EXPECT_EQ(initialTimeDivisionTexts(), (TimeDivisionTexts{" 1.00", " 8.00", "17.00"}));
}

TEST(SettingsRecords, StampsAndColours) {
  AppointmentRecord rec;
  // The time is a number with the hours before the point and the minutes after it, written with
  // two decimals and no leading zero. The date text is stored as passed, in either of the two
  // forms used here.
  makeLastRunRecord(rec, "20240307", 9.05);
  EXPECT_EQ(rec.primaryKey(), "$AUSGESCHALTEN");
  EXPECT_EQ(rec.dateText(), "20240307");
  EXPECT_EQ(rec.timeText(), "9.05");
  makeLastAlarmRecord(rec, "07.03.2024", 17.45);
  EXPECT_EQ(rec.primaryKey(), "!LETZTERALARM");
  EXPECT_EQ(rec.dateText(), "07.03.2024");
  EXPECT_EQ(rec.timeText(), "17.45");

  makeColourRecord(rec, ColourSlot::Holiday, {120, 128, 0});
  // Red and green are single raw bytes at the start of the date and time fields. Blue is 0 and so
  // leaves no run in the image. The stamp from before must be gone as well.
  const auto expected =
      expectedImage(AppointmentRecord::kSize, {{0, {120}}, {11, {128}}, {136, ascii("FARBCODEF")}});
  EXPECT_EQ(imageOf(rec), expected) << hexDump(imageOf(rec));
  EXPECT_EQ(colourOf(rec), (Rgb{120, 128, 0}));
  EXPECT_EQ(defaultColour(ColourSlot::Sunday), (Rgb{255, 0, 0}));
  EXPECT_EQ(defaultColour(ColourSlot::Weekday), (Rgb{200, 200, 200}));
  EXPECT_EQ(defaultColour(ColourSlot::Holiday), (Rgb{120, 0, 0}));
  EXPECT_EQ(colourKey(ColourSlot::Sunday), "FARBCODES");
  EXPECT_EQ(colourKey(ColourSlot::Weekday), "FARBCODEW");
}

}  // namespace
}  // namespace orbilo::appointments
