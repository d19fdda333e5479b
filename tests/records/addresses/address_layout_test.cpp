// The address record byte for byte, and its birthday key.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/addresses/address_record.h"
#include "tests/records/appointments/hex.h"

namespace orbilo::addresses {
namespace {

using testing::ascii;
using testing::expectedImage;
using testing::hexDump;
using R = AddressRecord;

// Fills address records through their setters and checks the raw bytes, the derived birthday key
// and what the setters refuse. Text goes in as UTF-8 or as Windows-1252 and ends up in
// fixed-width, zero-filled fields of one buffer. The birthday key is computed from the birthday
// and name fields, so updateBirthdayKey runs after both are set and again after a change.
// expectedImage puts zeros between the listed runs, so a missing terminator or stray padding fails
// the comparison too.
TEST(AddressRecordLayout, EveryFieldAtItsOffset) {
  R rec;
  ASSERT_TRUE(rec.setUtf8(R::kName, "Berger"));
  ASSERT_TRUE(rec.setUtf8(R::kBirthday, "07.03.1961"));
  ASSERT_TRUE(rec.setUtf8(R::kMatchcode, "Familie"));
  ASSERT_TRUE(rec.setUtf8(R::kStreet, "Lindenweg 3"));
  ASSERT_TRUE(rec.setUtf8(R::kPostcodeTown, "80331 München"));
  ASSERT_TRUE(rec.setUtf8(R::kPhonePrivate, "089 1"));
  ASSERT_TRUE(rec.setUtf8(R::kPhoneBusiness, "089 2"));
  ASSERT_TRUE(rec.setUtf8(R::kBtx, "0893"));
  ASSERT_TRUE(rec.setUtf8(R::kFax, "089 4"));
  ASSERT_TRUE(rec.setUtf8(R::kNote, "Grüße"));
  rec.updateBirthdayKey();
  const std::vector<std::uint8_t> got(rec.data(), rec.data() + R::kSize);
  const auto expected = expectedImage(R::kSize, {{0, ascii("Berger")},
                                                 {28, ascii("07.03.1961")},
                                                 {39, ascii("Familie")},
                                                 {65, ascii("Lindenweg 3")},
                                                 {93, ascii("80331 M\xFCnchen")},
                                                 {121, ascii("089 1")},
                                                 {145, ascii("089 2")},
                                                 {169, ascii("0893")},
                                                 {193, ascii("089 4")},
                                                 {217, ascii("Gr\xFC\xDF"
                                                             "e")},
                                                 {417, ascii("*0307Berger")}});
  EXPECT_EQ(got, expected) << hexDump(got);
}

// The key is "*", the month and day as two digits each, then the name: 07.03.1961 and Berger give
// "*0307Berger". A birthday that fails the date check, such as month 13 or the year 1899, gives an
// empty key. The name part stops after 20 characters, so the 26-letter name ends at "t" and the
// key is 25 characters long.
TEST(AddressRecordLayout, BirthdayKeyCases) {
  const struct {
    const char* birthday;
    const char* name;
    const char* key;
  } cases[] = {
      {"07.03.1961", "Berger", "*0307Berger"},
      {"7.3.1961", "Berger", ""},  // the date check reads fixed positions
      {"", "Berger", ""},
      {"31.13.1961", "Berger", ""},
      {"01.01.1899", "Alt", ""},
      {"29.02.1960", "Schaltjahr", "*0229Schaltjahr"},
      {"24.12.1950", "Abcdefghijklmnopqrstuvwxyz", "*1224Abcdefghijklmnopqrst"},
  };
  for (const auto& c : cases) {
    R rec;
    ASSERT_TRUE(rec.set(R::kName, c.name));
    ASSERT_TRUE(rec.set(R::kBirthday, c.birthday));
    rec.updateBirthdayKey();
    EXPECT_EQ(rec.birthdayKey(), c.key) << c.birthday << " " << c.name;
  }
}

TEST(AddressRecordLayout, RemovingTheBirthdayEmptiesTheKey) {
  R rec;
  ASSERT_TRUE(rec.set(R::kName, "Zander"));
  ASSERT_TRUE(rec.set(R::kBirthday, "07.03.1961"));
  rec.updateBirthdayKey();
  ASSERT_EQ(rec.birthdayKey(), "*0307Zander");
  ASSERT_TRUE(rec.set(R::kBirthday, ""));
  rec.updateBirthdayKey();
  EXPECT_EQ(rec.birthdayKey(), "");
  // Offset 5 is the first name byte after "*0307", where the "Z" stood. A zero here shows that the
  // field was wiped, not merely ended by a zero at its start.
  EXPECT_EQ(rec.data()[R::kBirthdayKey.offset + 5], 0) << "no trace of the old key";
}

TEST(AddressRecordLayout, FieldsRefuseWhatDoesNotFit) {
  R rec;
  // 27 characters and a terminating zero fill the 28 bytes up to the birthday at offset 28. One
  // character more is refused as a whole, not cut.
  EXPECT_TRUE(rec.set(R::kName, std::string(27, 'n')));
  EXPECT_FALSE(rec.set(R::kName, std::string(28, 'm')));
  EXPECT_EQ(rec.name(), std::string(27, 'n'));
  EXPECT_EQ(rec.data()[R::kBirthday.offset], 0);
  EXPECT_FALSE(rec.setUtf8(R::kStreet,
                           "Ulica \xC5\x81\xC3\xB3"
                           "dzka"));                       // Ł is not in Windows-1252
  EXPECT_TRUE(rec.setUtf8(R::kStreet, "Rue de l'Œuvre"));  // Œ is
  EXPECT_EQ(rec.getUtf8(R::kStreet), "Rue de l'Œuvre");
}

TEST(AddressRecordLayout, CategoryRecords) {
  R rec;
  // The note is set first to show that makeCategory empties the other fields before it stores the
  // name with a leading "?".
  ASSERT_TRUE(rec.set(R::kNote, "left over"));
  ASSERT_TRUE(rec.makeCategory("Kunden"));
  EXPECT_TRUE(rec.isCategory());
  EXPECT_EQ(rec.name(), "?Kunden");
  EXPECT_EQ(rec.matchcode(), "");
  EXPECT_EQ(rec.get(R::kNote), "");
  EXPECT_EQ(birthdayKeyPrefix(3, 7), "*0307");
}

}  // namespace
}  // namespace orbilo::addresses
