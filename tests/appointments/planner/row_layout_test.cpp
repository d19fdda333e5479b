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

}  // namespace
}  // namespace orbilo::planner
