// The month and year calendar windows: the date they show, clicks that move
// the planner, menus and keys.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QImage>
#include <QKeyEvent>
#include <QTest>

#include "platform/qt/help_viewer.h"
#include "platform/qt/platform_services.h"
#include "tests/support/app_world.h"
#include "views/calendars/calendar_ids.h"
#include "views/calendars/canvas_accessible.h"
#include "views/calendars/month_calendar.h"
#include "views/calendars/paint_canvas.h"
#include "views/calendars/year_calendar.h"

namespace orbilo::views {
namespace {

class CalendarWindow : public orbilo::testing::AppWorldTest {
 protected:
  template <typename W>
  std::unique_ptr<W> open(const std::string& date) {
    auto window = std::make_unique<W>(state, date, nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
  }
  template <typename Cell>
  static void click(QWidget* canvas, const Cell& cell) {
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(cell.rect.centreX(), cell.rect.centreY()));
  }
};

TEST_F(CalendarWindow, MonthShowsThePlannersLastValidDateWhateverTheFieldHolds) {
  auto month = open<MONATSKALENDER>("15.03.1994");
  ASSERT_GE(state.sharedDate.parse("04.01.1995"), 0);
  planner.date.clear();
  month->canvas()->repaint();
  EXPECT_EQ(month->windowTitle(), QStringLiteral("Maerz 1994"));
  month->setPlannerDate("");
  month->setPlannerDate("15.0");
  EXPECT_EQ(month->windowTitle(), QStringLiteral("Maerz 1994"));
  month->setPlannerDate("31.04.1994");
  EXPECT_EQ(month->windowTitle(), QStringLiteral("Mai 1994")) << "31.04. is 01.05.";
}

TEST_F(CalendarWindow, MonthClickMovesThePlanner) {
  auto month = open<MONATSKALENDER>("15.12.1996");
  const MonthLayout layout = month->currentLayout();
  click(month->canvas(), layout.days.back());
  EXPECT_EQ(planner.date, QStringLiteral("31.12.1996"));
  planner.date = QStringLiteral("unverändert");
  QTest::mouseClick(month->canvas(), Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(planner.date, QStringLiteral("unverändert")) << "outside every cell";
}

// By keyboard alone: the keyboard's day moves, the calendar follows it into
// another month, and Enter makes it the planner's date.
TEST_F(CalendarWindow, MonthKeysPickADayAndEnterMovesThePlanner) {
  auto month = open<MONATSKALENDER>("30.01.1996");
  QWidget* canvas = month->canvas();
  canvas->setFocus();
  const struct {
    Qt::Key key;
    const char* title;
    const char* picked;  // the planner's date after Enter
  } steps[] = {
      {Qt::Key_Right, "Januar 1996", "31.01.1996"},
      {Qt::Key_Right, "Februar 1996", "01.02.1996"},  // into the next month
      {Qt::Key_Up, "Januar 1996", "25.01.1996"},
      {Qt::Key_PageDown, "Februar 1996", "25.02.1996"},
      {Qt::Key_End, "Februar 1996", "29.02.1996"},  // a leap year
      {Qt::Key_PageDown, "Maerz 1996", "29.03.1996"},
      {Qt::Key_Home, "Maerz 1996", "01.03.1996"},
      {Qt::Key_Left, "Februar 1996", "29.02.1996"},
      {Qt::Key_Down, "Maerz 1996", "07.03.1996"},
  };
  for (const auto& s : steps) {
    QTest::keyClick(canvas, s.key);
    EXPECT_EQ(month->windowTitle().toStdString(), s.title) << s.picked;
    planner.date.clear();
    QTest::keyClick(canvas, Qt::Key_Return);
    EXPECT_EQ(planner.date.toStdString(), s.picked);
  }
  planner.date.clear();
  QTest::keyClick(canvas, Qt::Key_Right);
  EXPECT_TRUE(planner.date.isEmpty()) << "only Enter moves the planner";
}

// What a screen reader is given of the painted days, asked through Qt's own
// accessibility interface as the AT-SPI bridge asks it.
TEST_F(CalendarWindow, BothCalendarsExposeTheirDaysByName) {
  installCanvasAccessibility();
  auto month = open<MONATSKALENDER>("03.10.1996");
  state.yearCalendarMonth = 1;
  state.yearCalendarYear = 1996;
  auto year = open<JAHRESKALENDER>("03.10.1996");
  const struct {
    QWidget* canvas;
    int days;
    const char* listName;
  } calendars[] = {{month->canvas(), 31, "Tage des Monats"}, {year->canvas(), 366, "Tage des Jahres"}};
  for (const auto& c : calendars) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(c.canvas);
    ASSERT_NE(list, nullptr) << c.listName;
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name).toStdString(), c.listName);
    ASSERT_EQ(list->childCount(), c.days) << c.listName;
    QStringList selected;
    for (int i = 0; i < list->childCount(); ++i)
      if (list->child(i)->state().selected) selected << list->child(i)->text(QAccessible::Name);
    EXPECT_EQ(selected,
              QStringList{QStringLiteral("Donnerstag, 3. Oktober 1996, Feiertag Tag d. d. Einheit")})
        << c.listName;
    EXPECT_EQ(list->indexOfChild(list->child(5)), 5);
  }
  QAccessibleInterface* month1 = QAccessible::queryAccessibleInterface(month->canvas())->child(0);
  EXPECT_EQ(month1->text(QAccessible::Name).toStdString(), "Dienstag, 1. Oktober 1996");
  EXPECT_EQ(month1->role(), QAccessible::ListItem);
}

TEST_F(CalendarWindow, MonthMenuTogglesAndCloses) {
  auto month = open<MONATSKALENDER>("15.04.1994");  // Karfreitag and Ostermontag
  const auto drawn = [&month] { return month->canvas()->grab().toImage(); };
  const QImage plain = drawn();
  for (const int id : {kCmdShowHolidayNames, kCmdShowDayOfYear}) {
    auto* item = month->findChild<QAction*>(QStringLiteral("id%1").arg(id));
    ASSERT_TRUE(item) << id;
    ASSERT_TRUE(item->isCheckable()) << id;
    EXPECT_FALSE(item->isChecked()) << id;
    item->trigger();  // as the menu does
    EXPECT_TRUE(item->isChecked()) << id;
    EXPECT_NE(drawn(), plain) << id << ": the calendar shows what the item names";
    item->trigger();
    EXPECT_FALSE(item->isChecked()) << id;
    EXPECT_EQ(drawn(), plain) << id << ": and takes it away again";
  }

  const struct {
    int command;
    platform::HelpKind kind;
    int context;
  } helps[] = {
      {kCmdHelpTopic, platform::HelpKind::Context, kMonthCalendarHelpContext},
      {kCmdHelpOnHelp, platform::HelpKind::HelpOnHelp, 0},
      {kCmdHelpIndex, platform::HelpKind::Index, 0},
  };
  for (const auto& h : helps) {
    month->runCommand(h.command);
    const platform::HelpRequest& asked = state.platform.help().lastRequest();
    EXPECT_EQ(asked.kind, h.kind) << h.command;
    if (h.kind == platform::HelpKind::Context) {
      EXPECT_EQ(asked.context, h.context);
    }
  }
  month->runCommand(kCmdCloseView);
  EXPECT_FALSE(month->isVisible());
}

TEST_F(CalendarWindow, YearKeysMoveTheStartingMonthWithinItsBounds) {
  state.yearCalendarMonth = 12;
  state.yearCalendarYear = 1994;
  auto year = open<JAHRESKALENDER>("15.03.1994");
  QTest::keyClick(year.get(), Qt::Key_Right);
  EXPECT_EQ((std::pair{state.yearCalendarMonth, state.yearCalendarYear}), (std::pair{1, 1995}));
  QTest::keyClick(year.get(), Qt::Key_Left);
  EXPECT_EQ((std::pair{state.yearCalendarMonth, state.yearCalendarYear}), (std::pair{12, 1994}));
  QTest::keyClick(year.get(), Qt::Key_PageDown);
  EXPECT_EQ(state.yearCalendarYear, 1995);
  year->runCommand(kCmdYearBack);
  EXPECT_EQ(state.yearCalendarYear, 1994);
  state.yearCalendarYear = 2100;
  year->runCommand(kCmdMonthForward);
  EXPECT_EQ((std::pair{state.yearCalendarMonth, state.yearCalendarYear}), (std::pair{1, 2100}))
      << "twelve rows from December 2100 would reach 2101";
}

TEST_F(CalendarWindow, YearClickMovesThePlannerToTheDayItShows) {
  state.yearCalendarMonth = 3;
  state.yearCalendarYear = 1995;  // 01.03.1995 and 29.02.1996 are both day 60
  auto year = open<JAHRESKALENDER>("15.03.1995");
  const YearLayout layout = year->currentLayout();
  click(year->canvas(), layout.days.front());
  EXPECT_EQ(planner.date, QStringLiteral("01.03.1995"));
  click(year->canvas(), layout.days.back());
  EXPECT_EQ(planner.date, QStringLiteral("29.02.1996"));
}

}  // namespace
}  // namespace orbilo::views
