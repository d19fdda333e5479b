// Dated keys read back into the parts their builders put in.
#include "records/appointments/record_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace orbilo::appointments {
namespace {

using calendar::CalendarDay;

// Builds appointment and note keys and parses them back into day, object code, label and note
// flag. The primary key starts with the day and the object key with the object code, and each has
// its own parser. A looser check, isDatedKey, looks at the leading digits alone, so that a scan
// can step over a damaged key which parseDatedKey refuses.
TEST(ParseDatedKey, GivesBackWhatTheBuildersWrote) {
  const struct {
    const char* day;
    int object;
    const char* label;
    bool note;
  } cases[] = {{"20011231", 851, "09.00", false}, {"20011231", 855, "09.00", true},
               {"20240229", 852, "Thema", false}, {"20240229", 852, "Thema", true},
               {"19000101", 853, "00.00", false}, {"21001231", 854, "24.00", true}};
  for (const auto& c : cases) {
    AppointmentRecord rec;
    // The builders take the day and the label from the record, so both are set before the key is
    // built. For 20240229, object 852 and "Thema" a note gets "202402290852ThemaN", and the parser
    // has to split off the final N again.
    rec.setDateText(c.day);
    rec.setTimeText(c.label);
    if (c.note) {
      buildNoteKey(rec, c.object, 3, 2, kPriorityNormal + kNotePriorityOffset);
    } else {
      buildAppointmentKey(rec, c.object, 3, 2, kPriorityNormal);
    }
    const std::string key = rec.primaryKey();
    const auto parts = parseDatedKey(key);
    ASSERT_TRUE(parts) << key;
    EXPECT_EQ(parts->day.sortText(), c.day) << key;
    EXPECT_EQ(parts->objectCode, c.object) << key;
    EXPECT_EQ(parts->label, c.label) << key;
    EXPECT_EQ(parts->note, c.note) << key;

    const auto head = parseObjectKeyHead(rec);
    ASSERT_TRUE(head) << key;
    EXPECT_EQ(head->objectCode, c.object);
    EXPECT_EQ(head->sortText, c.day);
  }
}

TEST(ParseDatedKey, RefusesKeysThatAreNotDated) {
  // The last two keys lie one day outside the accepted range, whose ends 19000101 and 21001231 are
  // parsed in the test above.
  const char* keys[] = {"",
                        "**ZEITRAUM",
                        "#0856",
                        "200112310851",  // nothing after the object code
                        "20011231085",
                        "2001123x085109.00",
                        "200112x1085109.00",
                        "20010230085109.00",  // digits that name no day
                        "18991231085109.00",
                        "21010101085109.00"};
  for (const char* k : keys) EXPECT_FALSE(parseDatedKey(k)) << '"' << k << '"';
}

TEST(ParseDatedKey, ShapeAloneTellsWhereTheDatedKeysEnd) {
  // Twelve digits are enough here, although parseDatedKey refuses the same key for its missing
  // label.
  EXPECT_TRUE(isDatedKey("200112310851"));
  EXPECT_TRUE(isDatedKey("20010230085109.00")) << "a damaged day is still a dated key to step over";
  EXPECT_FALSE(isDatedKey("20011231085"));
  EXPECT_FALSE(isDatedKey("#0856"));
  EXPECT_FALSE(isDatedKey("Farbe1"));
}

TEST(ObjectKeyHead, SearchKeyIsCodeAndDayOnly) {
  AppointmentRecord rec;
  rec.objectKeyBytes()[20] = 0x41;  // left over from a record read before
  setObjectKeyHead(rec, 851, "20270230");
  const auto key = rec.objectKeyBytes();
  EXPECT_EQ(std::string(key.begin(), key.begin() + 12), "085120270230");
  for (std::size_t i = 12; i < key.size(); ++i) EXPECT_EQ(key[i], 0) << i;
  const auto head = parseObjectKeyHead(rec);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->sortText, "20270230") << "the head keeps digits that name no day";
  EXPECT_FALSE(CalendarDay::fromSortText(head->sortText));

  // Bytes 0 to 3 hold the object code and 4 to 11 the day, so byte 6 is a digit of the year.
  rec.objectKeyBytes()[6] = 'x';
  EXPECT_FALSE(parseObjectKeyHead(rec));
}

}  // namespace
}  // namespace orbilo::appointments
