// The print source answers about fixed appointments from rules it read once;
// its answers must be the occurrence test's over the file, row by row.
#include "printing/layout/print_source.h"

#include <gtest/gtest.h>

#include "records/fixed/fixed_appointments.h"
#include "tests/printing/layout/print_fixture.h"

namespace orbilo::printing {
namespace {

class PrintSourceFixed : public testing::PrintFixture {};

TEST_F(PrintSourceFixed, AnswersAsTheOccurrenceTestDoesForEveryDayObjectAndRow) {
  putFixed({851, 0x01, "19940103", "19940331", 2, 1, 2}, "Jour fixe");        // Mondays, every 2 weeks
  putFixed({851, 0x01, "19940101", "19941231", 1, 2, 3}, "Zweite Regel");     // overlaps the first at 09.00
  putFixed({852, 0x14, "19940201", "19940228", 1, 0, 0}, "Thema Mi und Fr");  // topic row
  putFixed({855, 0x40, "19940101", "19940630", 3, 1, 4}, "Sonntags");
  putFixed({856, 0x1F, "19940301", "19940305", 1, 4, 4}, "Alle werktags");
  put("07.03.1994", 851, 1, "kein fester Termin");
  PrintSource src = source();
  calendar::DateCalc shared;
  int hits = 0;
  for (int day = 1; day <= 90; ++day) {
    calendar::DateCalc d;
    d.setDayOfYear(1994, day);
    d.compose(d.day, d.month, d.year);  // for the text; the day number is not needed
    const std::string date(d.textView());
    for (int object : {851, 852, 853, 855, 856})
      for (int row = 0; row <= 4; ++row) {
        const bool expected =
            alarms::fixedAppointmentOn({access, appointmentFile, shared, work}, date, object, row) == 1;
        const auto got = src.fixed(date, object, row);
        ASSERT_EQ(got.has_value(), expected) << date << " " << object << " row " << row;
        if (expected) {
          EXPECT_EQ(*got, work.textUtf8()) << date << " " << object << " row " << row;
          ++hits;
        }
      }
  }
  EXPECT_GT(hits, 40) << "the table must meet the rules";
}

}  // namespace
}  // namespace orbilo::printing
