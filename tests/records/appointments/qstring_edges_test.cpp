// The QString edges of the record texts.

#include <gtest/gtest.h>

#include <QString>

#include "records/appointments/appointment_record_qt.h"

namespace orbilo::appointments {
namespace {

// Passes a QString into the appointment text and back, by way of Windows-1252.
TEST(AppointmentRecordQString, RoundTripsWhatWindows1252HoldsAndRefusesTheRest) {
  AppointmentRecord rec;
  ASSERT_TRUE(setTextFrom(rec, QStringLiteral("Ärger mit dem Öl – 5 €")));
  EXPECT_EQ(rec.text(), "\xC4rger mit dem \xD6l \x96 5 \x80");
  EXPECT_EQ(textOf(rec), QStringLiteral("Ärger mit dem Öl – 5 €"));
  EXPECT_FALSE(setTextFrom(rec, QStringLiteral("Reise nach 東京")));
  // The field takes 109 characters and a zero, so 110 are one too many. Neither refusal may
  // disturb the text stored before.
  EXPECT_FALSE(setTextFrom(rec, QString(110, QChar('x'))));
  EXPECT_EQ(textOf(rec), QStringLiteral("Ärger mit dem Öl – 5 €"));
}

}  // namespace
}  // namespace orbilo::appointments
