// Where the views appear: below the planner's frame and wholly on the
// screen's free area, frames included, kept above the planner as its own
// windows.
#include "views/calendars/view_placement.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "tests/support/app_world.h"
#include "views/windows/view_windows.h"

namespace orbilo::views {
namespace {

// Two levels of checks cover the placement. The first feeds plain rectangles to viewFrameBelow and
// compares the result; the fixture after it opens real view windows under a real planner widget
// and measures the frames the platform gives them. Both share one rule: the view starts right
// below the planner, unless too little height is left, and then it rises over the planner's foot.
// In the 768 high case only 143 pixels remain below 625, so the top becomes 768 - 265 = 503.
TEST(ViewPlacement, TheFrameLiesBelowThePlannerOrRisesToKeepItsHeight) {
  constexpr int kMinimum = 265;  // 240 of client, a title bar of 20 and a border of 5
  const struct {
    const char* what;
    QRect available;
    QRect planner;
    QRect frame;
  } cases[] = {
      {"1280x900: room below the planner", {0, 0, 1280, 900}, {0, 0, 762, 625}, {0, 625, 1280, 275}},
      {"1024x768: rises over the planner's foot", {0, 0, 1024, 768}, {0, 0, 762, 625}, {0, 503, 1024, 265}},
      {"a panel at the top", {0, 28, 1280, 872}, {0, 28, 762, 600}, {0, 628, 1280, 272}},
      {"no planner", {0, 0, 1024, 768}, {}, {0, 0, 1024, 768}},
      {"a screen lower than the view", {0, 0, 640, 200}, {0, 0, 600, 150}, {0, 0, 640, 200}},
  };
  for (const auto& c : cases) {
    const QRect frame = viewFrameBelow(c.available, c.planner, kMinimum);
    EXPECT_EQ(frame, c.frame) << c.what;
    EXPECT_TRUE(c.available.contains(frame)) << c.what;
  }
}

class ViewWindowPlacement : public orbilo::testing::AppWorldTest {
 protected:
  ViewWindowPlacement() : AppWorldTest({2027, 1, 4, 9, 0, 0}) {}
};

TEST_F(ViewWindowPlacement, EveryViewWithItsFrameLiesOnTheFreeAreaAndStaysAboveThePlanner) {
  openNewFile();
  setDivision();
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  for (const ViewKind kind : {ViewKind::MonthCalendar, ViewKind::YearCalendar, ViewKind::Overview})
    for (const int plannerHeight : {room.height() / 3, room.height() - 100}) {
      QWidget planner;
      // setGeometry places the client area without its frame, so the 30 pixels from the top leave
      // room for the title bar. One third of the height leaves space below the planner; the height
      // less 100 forces the view to rise over it.
      planner.setGeometry(room.left() + 10, room.top() + 30, room.width() / 2, plannerHeight);
      planner.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&planner));
      state.plannerWindow = &planner;
      toggleView(state, kind, "04.01.2027");
      QWidget* view = kind == ViewKind::MonthCalendar  ? state.monthCalendarWindow.data()
                      : kind == ViewKind::YearCalendar ? state.yearCalendarWindow.data()
                                                       : state.overviewWindow.data();
      ASSERT_NE(view, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
      QCoreApplication::processEvents();
      const QRect frame = view->frameGeometry();
      const std::string what =
          view->objectName().toStdString() + " below a planner " + std::to_string(plannerHeight) + " high";
      // Where the platform draws no frame, the checks on the frame would only measure the client
      // area, so this case has to show up as a failure.
      EXPECT_NE(frame, view->geometry()) << what << ": the platform draws no frame here";
      EXPECT_TRUE(room.contains(frame)) << what;
      EXPECT_EQ(frame.bottom(), room.bottom()) << what;
      EXPECT_EQ(frame.width(), room.width()) << what;
      // The view starts directly below the planner only if its minimum height fits there, so the
      // check is limited to cases with ample room. QRect::bottom() is the last row inside, hence
      // the + 1.
      if (room.bottom() - planner.frameGeometry().bottom() > 300) {
        EXPECT_EQ(frame.top(), planner.frameGeometry().bottom() + 1) << what;
      }
      ASSERT_TRUE(view->windowHandle());
      // Window systems keep only a dialog-type window above the window it
      // belongs to.
      EXPECT_EQ(view->windowHandle()->transientParent(), planner.windowHandle()) << what;
      EXPECT_EQ(view->windowHandle()->type(), Qt::Dialog) << what;
      toggleView(state, kind, "04.01.2027");  // closes it
      // Runs the pending deletions now, while the planner that the view belongs to still exists;
      // it is destroyed at the end of this pass.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      state.plannerWindow = nullptr;
    }
}

}  // namespace
}  // namespace orbilo::views
