// The QString edges of the address fields.

#include <gtest/gtest.h>

#include <QString>

#include "records/addresses/address_record_qt.h"

namespace orbilo::addresses {
namespace {

// Passes QString values into address fields and back, converting to Windows-1252 on the way in.
TEST(AddressRecordQString, FieldsRoundTripAndRefuse) {
  AddressRecord rec;
  ASSERT_TRUE(setFieldFrom(rec, AddressRecord::kPostcodeTown, QStringLiteral("80331 München")));
  EXPECT_EQ(rec.get(AddressRecord::kPostcodeTown), "80331 M\xFCnchen");
  EXPECT_EQ(fieldOf(rec, AddressRecord::kPostcodeTown), QStringLiteral("80331 München"));
  // At 25 characters this would fit the field, so the Ł alone causes the refusal. The fax number
  // fails on length: 24 digits leave no room for the terminator.
  EXPECT_FALSE(setFieldFrom(rec, AddressRecord::kPostcodeTown, QStringLiteral("00-001 Warszawa, Łazienki")));
  EXPECT_FALSE(setFieldFrom(rec, AddressRecord::kFax, QString(24, QChar('9'))));
  EXPECT_EQ(fieldOf(rec, AddressRecord::kPostcodeTown), QStringLiteral("80331 München"));
}

}  // namespace
}  // namespace orbilo::addresses
