// The picture and colour each row kind gets in the day planner's list.

#include "appointments/planner/row_layout.h"

#include <gtest/gtest.h>

#include <utility>

namespace orbilo::planner {
namespace {

TEST(RowPictures, EveryKindHasItsPicture) {
  const std::pair<int, const char*> table[] = {
      {0, ""},           {1, "BALARM"},    {2, "BHTHEMA"},
      {3, "BGEBURSTAG"}, {5, "BFEST"},     {6, "BFESTNORMAL"},
      {7, "BHGRUPPEF"},  {10, "BNOTIZ"},   {11, "BNOTIZ"},
      {160, "BNORMAL"},  {161, "BPRIO1"},  {162, "BPRIO2"},
      {163, "BPRIO3"},   {170, "BPRIO0N"}, {171, "BPRIO1N"},
      {172, "BPRIO2N"},  {173, "BPRIO3N"}, {4, ""},
      {164, ""},
  };
  for (const auto& [kind, name] : table)
    EXPECT_EQ(rowBitmapName(kind), QString::fromLatin1(name)) << "kind " << kind;
  EXPECT_TRUE(isBlueRow(2));
  EXPECT_TRUE(isBlueRow(11));
  EXPECT_FALSE(isBlueRow(10));
  EXPECT_FALSE(isBlueRow(160));
}

// A screen reader cannot see the picture: the spoken row says it in words.
TEST(RowPictures, TheSpokenRowSaysWhatThePictureShows) {
  const struct {
    const char* shown;
    int kind;
    const char* spoken;
  } cases[] = {
      {"11.00 Familie Weiß, Impfung", 161, "11.00 Familie Weiß, Impfung, wichtig"},
      {"09.00 Teambesprechung", 1, "09.00 Teambesprechung, Alarm"},
      {"12.00 Mittagspause", 160, "12.00 Mittagspause, normal"},
      {"14.00 Visite", 173, "14.00 Visite, sehr wichtig, Notiz"},
      {"08.00 Jour fixe", 5, "08.00 Jour fixe, fester Termin"},
      {"08.00 Jour fixe - Post", 6, "08.00 Jour fixe - Post, fester Termin und Termin"},
      {"Berger, Anna", 3, "Berger, Anna, Geburtstag"},
      {"Thema Quartalsabschluss", 2, "Thema Quartalsabschluss"},  // the label says it
      {"Thema Quartalsabschluss", 11, "Thema Quartalsabschluss, Thema, Notiz"},
      {"10.00 ", 0, "10.00 "},  // an empty slot has no picture
  };
  for (const auto& c : cases)
    EXPECT_EQ(spokenRow(QString::fromUtf8(c.shown), c.kind).toStdString(), c.spoken) << c.kind;
}

}  // namespace
}  // namespace orbilo::planner
