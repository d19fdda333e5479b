// Timer 1: the tick's conditions as a table, and what a tick does to the
// planner and the alarm check; the destroy message ends the event loop.

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QLabel>
#include <QTimer>

#include "appointments/planner/planner_ids.h"
#include "appointments/planner/planner_window.h"
#include "appstate/window_messages.h"
#include "platform/qt/control_id.h"
#include "shell/app/main_window.h"
#include "shell/app/tick_rule.h"
#include "tests/support/app_world.h"

namespace orbilo::testing {
namespace {

// The four conditions for the alarm check, each broken on its own at least once: the alarm is on,
// the minute is a multiple of 5, the second is at most 10, and there are at least 2 slots. At
// 10:00 the second 10 is still due and the second 11 is not, which pins the bound.
TEST(TickRule, AlarmCheckConditions) {
  struct Case {
    calendar::LocalDateTime now;
    int slotCount;
    bool alarmOn;
    bool due;
  };
  const Case cases[] = {
      {{2002, 1, 15, 10, 5, 3}, 11, true, true},
      {{2002, 1, 15, 10, 5, 12}, 11, true, false},  // second past 10
      {{2002, 1, 15, 10, 6, 0}, 11, true, false},   // minute not a multiple of 5
      {{2002, 1, 15, 10, 5, 3}, 11, false, false},  // "Alarm aus"
      {{2002, 1, 15, 10, 0, 0}, 11, true, true},
      {{2002, 1, 15, 10, 0, 10}, 11, true, true},
      {{2002, 1, 15, 10, 0, 11}, 11, true, false},
      {{2002, 1, 15, 0, 55, 5}, 2, true, true},  // the smallest division
      {{2002, 1, 15, 10, 5, 3}, 1, true, false},
      {{2002, 1, 15, 10, 5, 3}, 0, true, false},  // no time division
  };
  for (const Case& c : cases)
    EXPECT_EQ(shell::alarmCheckDue(c.now, c.slotCount, c.alarmOn), c.due)
        << c.now.hour << ":" << c.now.minute << ":" << c.now.second << " slots " << c.slotCount << " alarm "
        << c.alarmOn;
}

// The hour carries no leading zero, the minute keeps two digits and the seconds are cut off, not
// rounded: 14:30:59 still reads "14:30".
TEST(TickRule, ClockText) {
  EXPECT_EQ(shell::clockDisplayText({2002, 1, 1, 9, 5, 0}), QStringLiteral("9:05"));
  EXPECT_EQ(shell::clockDisplayText({2002, 1, 1, 14, 30, 59}), QStringLiteral("14:30"));
  EXPECT_EQ(shell::clockDisplayText({2002, 1, 1, 0, 0, 0}), QStringLiteral("0:00"));
}

// The world's clock starts at 10:05:03, a time at which the check is due, so a test only has to
// break the condition it is about. The real alarm check is replaced by a counter.
class Tick : public ::testing::Test {
 protected:
  Tick() : mainWindow(world.state) {
    mainWindow.setAlarmCheck([this](const calendar::LocalDateTime&) { ++checks; });
  }
  planner::DIALOGBOXFKT& openPlanner() {
    mainWindow.openPlanner();
    return *dynamic_cast<planner::DIALOGBOXFKT*>(world.state.planner);
  }
  // Runs while the world and the main window still exist. Tests that open no planner get here too.
  void TearDown() override { delete world.state.plannerWindow.data(); }
  QString clockShown() {
    return platform::control<QLabel>(world.state.plannerWindow.data(), planner::kClock)->text();
  }

  // Must stay declared before mainWindow, which is built from world.state.
  AppWorld world{{2002, 1, 15, 10, 5, 3}};
  shell::MainWindow mainWindow;
  int checks = 0;
};

// Time, slot labels and the alarm bit would all allow the check, so the missing file alone holds
// it back. The clock text is emptied first, so that any text found afterwards would have come from
// the tick.
TEST_F(Tick, NothingHappensWithoutAnAppointmentFile) {
  openPlanner().showClock(QString());
  world.state.setSlotLabels({"Thema", "08.00", "09.00"});
  world.state.optionFlags = 0x0001;
  mainWindow.tick();
  EXPECT_EQ(checks, 0);
  EXPECT_TRUE(clockShown().isEmpty());
}

TEST_F(Tick, ShowsTheClockAndRunsTheCheckOnlyWhenDue) {
  world.openNewFile();
  world.setDivision();
  planner::DIALOGBOXFKT& p = openPlanner();
  p.setChecked(planner::kCmdAlarmOn, true);
  mainWindow.tick();
  EXPECT_EQ(clockShown(), QStringLiteral("10:05"));
  EXPECT_EQ(checks, 1);

  // Second 12 and then minute 6 rule the check out, yet the clock display moves on to 10:06.
  world.clock.set({2002, 1, 15, 10, 5, 12});
  mainWindow.tick();
  world.clock.set({2002, 1, 15, 10, 6, 0});
  mainWindow.tick();
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(clockShown(), QStringLiteral("10:06"));

  // 10:10:00 is a due time, so only the cleared mark can keep the count at 1.
  world.clock.set({2002, 1, 15, 10, 10, 0});
  p.setChecked(planner::kCmdAlarmOn, false);
  mainWindow.tick();
  EXPECT_EQ(checks, 1) << "Alarm aus";
}

// No planner is opened here, so bit 0x0001 of the option flags decides. The clock stays at
// 10:05:03, which leaves the bit as the only difference between the two ticks.
TEST_F(Tick, BeforeThePlannerTheOptionFlagsStandForTheMark) {
  world.openNewFile();
  world.setDivision();
  world.state.optionFlags = 0x0001;
  mainWindow.tick();
  EXPECT_EQ(checks, 1);
  world.state.optionFlags = 0x0000;
  mainWindow.tick();
  EXPECT_EQ(checks, 1);
}

TEST_F(Tick, TimerOneRunsEveryFiveSecondsAndTheDestroyMessageEndsTheLoop) {
  ASSERT_TRUE(mainWindow.startTimer1());
  EXPECT_TRUE(mainWindow.timerRunning());
  shell::postCommand(&mainWindow, 4711);  // other commands are ignored
  // Both messages are posted before the loop runs, the ignored command first, so the loop has to
  // get past it to reach the destroy message.
  shell::postDestroy(&mainWindow);
  QEventLoop loop;
  // Keeps a lost destroy message from hanging the test: after 3 seconds the loop ends with 99,
  // which the check below reports.
  QTimer::singleShot(3000, &loop, [&loop] { loop.exit(99); });
  EXPECT_EQ(loop.exec(), shell::MainWindow::kQuitCode);
  EXPECT_FALSE(mainWindow.timerRunning());
  EXPECT_EQ(world.state.planner, nullptr);
}

}  // namespace
}  // namespace orbilo::testing
