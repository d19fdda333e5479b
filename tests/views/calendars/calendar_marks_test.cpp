// The dots of the days with appointments in the month and the year calendar
// windows: read for the planner's object and the months shown, and read again
// when the object, the data or the months change.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

#include "store/engine/store_engine.h"
#include "tests/views/overview/overview_fixture.h"
#include "views/calendars/calendar_ids.h"
#include "views/calendars/calendar_painters.h"
#include "views/calendars/canvas_accessible.h"
#include "views/calendars/month_calendar.h"
#include "views/calendars/paint_canvas.h"
#include "views/calendars/year_calendar.h"
#include "views/windows/view_windows.h"

namespace orbilo::views {
namespace {

// Opens real calendar windows over a few appointments and checks the days they mark, the dot they
// paint and the text a screen reader gets. A window reads its days when it opens and again when
// its months move. For a changed object or changed data, the tests first store the window in the
// shared state and then call refreshOverview. The windows stay owned by the tests, and the state
// holds only plain pointers to them.
class CalendarMarks : public OverviewFixture {
 protected:
  void SetUp() override {
    OverviewFixture::SetUp();
    putAppointment("19960131", "08.00", "Januar");
    putAppointment("19960205", "08.00", "Zahnarzt");
    putAppointment("19960229", "09.00", "Schalttag");
    putAppointment("19960215", "10.00", "Anderes Objekt", 160, 0, 852);
    putAppointment("19960301", "08.00", "März");
  }
  template <typename W>
  std::unique_ptr<W> open(const std::string& date) {
    auto window = std::make_unique<W>(state, date, nullptr);
    // The unique_ptr owns the window; with delete-on-close set, a close would free it and the
    // pointer would free it a second time.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
  }
  // btDelete takes no key and deletes the current record, so the read before it is what selects
  // the record. A failed ASSERT leaves only this helper, not the calling test.
  void remove(const std::string& key) {
    ASSERT_TRUE(read(key).has_value()) << key;
    ASSERT_EQ(state.engine.btDelete(state.appointmentStore), 1) << key;
  }
};

using Days = std::vector<int>;

TEST_F(CalendarMarks, MonthFollowsTheObjectTheDataAndTheMonth) {
  auto month = open<MONATSKALENDER>("10.02.1996");
  state.monthCalendarWindow = month.get();
  EXPECT_EQ(month->busyDays().days(), (Days{19960205, 19960229}));

  planner.object = 852;
  refreshOverview(state);
  EXPECT_EQ(month->busyDays().days(), (Days{19960215})) << "another object";

  planner.object = 851;
  putAppointment("19960220", "08.00", "Neu");
  // The key is the date, the object in four digits and the time: 19960205, 0851, 08.00.
  remove("19960205085108.00");
  refreshOverview(state);
  // Still two days as at the start, so only the list itself, not its length, shows that the days
  // were read again.
  EXPECT_EQ(month->busyDays().days(), (Days{19960220, 19960229})) << "one added, one deleted";

  // No refreshOverview here: moving to another month reads its days by itself.
  month->setPlannerDate("01.03.1996");
  EXPECT_EQ(month->busyDays().days(), (Days{19960301}));
}

TEST_F(CalendarMarks, MonthPaintsTheDotOfABusyDay) {
  auto month = open<MONATSKALENDER>("10.02.1996");
  const MonthLayout layout = month->currentLayout();
  const QImage image = month->canvas()->grab().toImage();
  // The layout counts in logical pixels and the grabbed image in device pixels, hence the scaling
  // by the pixel ratio.
  const auto centreOf = [&](int day) {
    const CellRect mark = monthBusyMark(layout.days[static_cast<std::size_t>(day - 1)].rect);
    const qreal r = image.devicePixelRatio();
    return QColor(image.pixel(int(mark.centreX() * r), int(mark.centreY() * r)));
  };
  // Wednesday the 28th and Thursday the 29th share the weekday colour. The 28th has no dot, so its
  // pixel is the background from which the ink of the 29th's dot is derived.
  EXPECT_EQ(centreOf(29), textColourOn(centreOf(28))) << "the 29th has an appointment, the 28th none";
  EXPECT_NE(centreOf(28), centreOf(29));
}

TEST_F(CalendarMarks, YearCoversItsTwelveMonthsAcrossNewYear) {
  // Set before the window opens, since it takes its first row from here: the rows run from
  // December 1995 to November 1996. 30 November 1995 and 1 December 1996 lie just outside them.
  state.yearCalendarMonth = 12;
  state.yearCalendarYear = 1995;
  putAppointment("19951130", "08.00", "Davor");
  putAppointment("19961130", "08.00", "Letzter Monat");
  putAppointment("19961201", "08.00", "Danach");
  auto year = open<JAHRESKALENDER>("10.02.1996");
  state.yearCalendarWindow = year.get();
  EXPECT_EQ(year->busyDays().days(), (Days{19960131, 19960205, 19960229, 19960301, 19961130}));
  year->runCommand(kCmdMonthForward);  // a month on: January 1996 to December 1996
  EXPECT_EQ(year->busyDays().days(), (Days{19960131, 19960205, 19960229, 19960301, 19961130, 19961201}));
  // Object 853 has no records, so the marks of the previous object must be cleared.
  planner.object = 853;
  refreshOverview(state);
  EXPECT_TRUE(year->busyDays().days().empty());
}

// A screen reader hears how many appointments a day holds, in both
// calendars, and hears it anew after the data change.
TEST_F(CalendarMarks, BothCalendarsSayHowManyAppointmentsADayHolds) {
  // Installed before the first query, because spokenIn relies on the canvas having one child per
  // day.
  installCanvasAccessibility();
  putAppointment("19960205", "09.00", "Zahnarzt");  // the 08.00 one goes on
  putAppointment("19960205", "10.00", "Kasse");
  auto month = open<MONATSKALENDER>("05.02.1996");
  state.monthCalendarWindow = month.get();
  // The index counts from zero over the days shown, so child 4 of February is the 5th.
  const auto spokenIn = [](QWidget* canvas, int index) {
    return QAccessible::queryAccessibleInterface(canvas)->child(index)->text(QAccessible::Name).toStdString();
  };
  EXPECT_EQ(spokenIn(month->canvas(), 4), "Montag, 5. Februar 1996, 2 Termine");
  EXPECT_EQ(spokenIn(month->canvas(), 5), "Dienstag, 6. Februar 1996");
  // 11.00 stays free and the text is new, so this counts as a third appointment.
  putAppointment("19960205", "12.00", "Post");
  refreshOverview(state);
  EXPECT_EQ(spokenIn(month->canvas(), 4), "Montag, 5. Februar 1996, 3 Termine");
  month.reset();
  state.monthCalendarWindow = nullptr;

  state.yearCalendarMonth = 1;
  state.yearCalendarYear = 1996;
  auto year = open<JAHRESKALENDER>("05.02.1996");
  // January's 31 days come first in the year calendar, so 5 February is child 31 + 4 and 31
  // January is child 30. The latter has a single appointment and takes the singular.
  EXPECT_EQ(spokenIn(year->canvas(), 31 + 4), "Montag, 5. Februar 1996, 3 Termine");
  EXPECT_EQ(spokenIn(year->canvas(), 30), "Mittwoch, 31. Januar 1996, 1 Termin");
}

}  // namespace
}  // namespace orbilo::views
