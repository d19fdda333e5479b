// The days with appointments of one object that the calendars mark: which
// records count, the span's edges, and what the walk leaves behind.
#include "views/calendars/busy_days.h"

#include <gtest/gtest.h>

#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "store/engine/store_engine.h"
#include "tests/views/overview/overview_fixture.h"

namespace orbilo::views {
namespace {

class BusyDaysTest : public OverviewFixture {
 protected:
  void SetUp() override {
    OverviewFixture::SetUp();
    // February 1996 has a 29th; the days around the month's edges belong to
    // January and March.
    putAppointment("19960131", "08.00", "Januar");
    putAppointment("19960201", "09.00", "Erster");
    putAppointment("19960210", "Thema", "Nur ein Thema");
    putAppointment("19960214", "10.00", "Nur eine Notiz", 170, 0, 851, true);
    putAppointment("19960215", "10.00", "Anderes Objekt", 160, 0, 852);
    putAppointment("19960229", "11.00", "Schalttag");
    putAppointment("19960229", "12.00", "Schalttag zwei");
    putAppointment("19960301", "08.00", "März");
    putFixed(851, 0x7f, "19960101", "19961231", 1, 1, "Jeden Tag");
  }
  std::vector<int> busy(int object, const char* first, const char* last) {
    return readBusyDays(state.engine, state.appointmentStore, object, first, last).days();
  }
};

TEST_F(BusyDaysTest, DaysOfTheObjectWithinTheSpanOnly) {
  EXPECT_EQ(busy(851, "19960201", "19960229"), (std::vector<int>{19960201, 19960210, 19960214, 19960229}))
      << "appointments, topics and notes count, fixed appointments do not";
  EXPECT_EQ(busy(852, "19960201", "19960229"), (std::vector<int>{19960215}));
  EXPECT_EQ(busy(851, "19960131", "19960301"),
            (std::vector<int>{19960131, 19960201, 19960210, 19960214, 19960229, 19960301}));
  EXPECT_EQ(busy(851, "19960229", "19960229"), (std::vector<int>{19960229}));
  EXPECT_TRUE(busy(853, "19960101", "19961231").empty());
  EXPECT_TRUE(busy(0, "19960101", "19961231").empty()) << "no object in the planner";
  EXPECT_TRUE(readBusyDays(state.engine, 0, 851, "19960101", "19961231").days().empty()) << "no file";
}

TEST_F(BusyDaysTest, AKeyWhoseDayIsNoDateIsPassedOver) {
  for (const char* day : {"19960230", "19960231"}) {  // a damaged or foreign file
    appointments::AppointmentRecord rec;
    rec.setDateText(day);
    rec.setTimeText("08.00");
    appointments::buildAppointmentKey(rec, 851, 0, 1, appointments::kPriorityNormal);
    put(rec);
  }
  EXPECT_EQ(busy(851, "19960229", "19960301"), (std::vector<int>{19960229, 19960301}));
}

TEST_F(BusyDaysTest, TheCurrentIndexIsSelectedAgain) {
  for (const int index : {appointments::kPrimaryIndex, appointments::kObjectIndex}) {
    ASSERT_EQ(state.engine.btSelect(state.appointmentStore, index), 1) << index;
    (void)busy(851, "19960201", "19960229");  // the days are checked elsewhere
    EXPECT_EQ(state.engine.currentIndex(state.appointmentStore), index);
  }
}

TEST(BusyDays, ContainsComparesTheDate) {
  const BusyDays days({19960229, 20000101});
  EXPECT_TRUE(days.contains(dayOfDateText("29.02.1996")));
  EXPECT_TRUE(days.contains(dayOfDateText("01.01.2000")));
  EXPECT_FALSE(days.contains(dayOfDateText("01.03.1996")));
  EXPECT_FALSE(BusyDays().contains(dayOfDateText("01.01.2000")));
}

}  // namespace
}  // namespace orbilo::views
