// "Zeitraum": what it shows, its buttons, and what OK stores.
#include "appointments/dialogs/time_division_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "platform/qt/control_id.h"
#include "records/appointments/settings_records.h"
#include "tests/support/app_world.h"

namespace orbilo::appointments {
namespace {

class TimeDivisionDialog : public orbilo::testing::AppWorldTest {
 protected:
  void SetUp() override { openNewFile(); }
  static QString shown(ZEITRAUM& d, int id) { return platform::control<QLabel>(&d, id)->text(); }
  static void click(ZEITRAUM& d, int id, int times = 1) {
    for (int i = 0; i < times; ++i) platform::control<QPushButton>(&d, id)->click();
  }
};

TEST_F(TimeDivisionDialog, NewFileShowsTheInitialTexts) {
  ZEITRAUM dialog(state, nullptr);
  EXPECT_EQ(shown(dialog, 976), " 1.00");
  EXPECT_EQ(shown(dialog, 970), " 8.00");
  EXPECT_EQ(shown(dialog, 972), "17.00");
  EXPECT_EQ(recordCount(), 0) << "nothing is written before OK";
}

TEST_F(TimeDivisionDialog, RecordThatMakesNoDayIsNotShown) {
  AppointmentRecord rec;
  makeTimeDivisionRecord(rec, {"0.00", "8.00", "17.00"});
  put(rec);
  ZEITRAUM dialog(state, nullptr);
  EXPECT_EQ(shown(dialog, 976), " 1.00");
}

TEST_F(TimeDivisionDialog, ButtonsWriteTheirResultWithoutLeadingZeros) {
  ZEITRAUM dialog(state, nullptr);
  click(dialog, 977);
  EXPECT_EQ(shown(dialog, 976), "0.55");
  click(dialog, 978);
  click(dialog, 950);
  EXPECT_EQ(shown(dialog, 970), "7.00");
  click(dialog, 953, 7);
  EXPECT_EQ(shown(dialog, 972), "24.00");
  click(dialog, 953);
  EXPECT_EQ(shown(dialog, 972), "24.00");
}

TEST_F(TimeDivisionDialog, EndStepsStopAtTheStart) {
  setDivision("1.00", "8.00", "9.00");
  ZEITRAUM dialog(state, nullptr);
  click(dialog, 952);
  EXPECT_EQ(shown(dialog, 972), "8.00");
  click(dialog, 952);
  EXPECT_EQ(shown(dialog, 972), "8.00");
}

TEST_F(TimeDivisionDialog, SavingTwiceLeavesOneRecordWithTheSecondValues) {
  for (int minus : {0, 1}) {
    ZEITRAUM dialog(state, nullptr);
    click(dialog, 977, minus * 6);  // 1.00 -> 0.30 the second time
    platform::control<QPushButton>(&dialog, 250)->click();
  }
  EXPECT_EQ(recordCount(), 1);
  const auto rec = read(std::string(kTimeDivisionKey));
  ASSERT_TRUE(rec);
  EXPECT_EQ(timeDivisionTextsOf(*rec), (TimeDivisionTexts{"0.30", " 8.00", "17.00"}));
  EXPECT_EQ(state.slotCount, 20) << "Thema and 08.00 to 17.30 in half hours";
  EXPECT_EQ(state.slotLabels[2], "08.30");
  EXPECT_GE(state.plannerRows.size(), 30u);
}

TEST_F(TimeDivisionDialog, BackStoresNothing) {
  ZEITRAUM dialog(state, nullptr);
  click(dialog, 978);
  platform::control<QPushButton>(&dialog, 275)->click();
  EXPECT_EQ(recordCount(), 0);
  EXPECT_EQ(state.slotCount, 0);
}

}  // namespace
}  // namespace orbilo::appointments
