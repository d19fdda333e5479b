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
#include "views/calendars/spoken_day.h"
#include "views/calendars/year_calendar.h"

namespace orbilo::views {
namespace {

// Drives the two calendar windows with clicks, keys and menu commands and reads the results from
// the title, the planner's date and the shared state. The keyboard's day is kept apart from the
// planner's date: arrow keys move only the first, Enter or the space bar copies it to the planner,
// and setPlannerDate moves it from outside. The year calendar keeps its first row in the state's
// yearCalendarMonth and yearCalendarYear, which tests set before opening it. Tests often clear the
// planner's date before a pick, so that an old value can't pass for a new one.
class CalendarWindow : public orbilo::testing::AppWorldTest {
 protected:
  template <typename W>
  std::unique_ptr<W> open(const std::string& date) {
    auto window = std::make_unique<W>(state, date, nullptr);
    // The test owns the window and still asks a closed one whether it is visible, so closing must
    // not delete it.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
  }
  template <typename Cell>
  static void click(QWidget* canvas, const Cell& cell) {
    // Needs nothing but the cell's rect, so it serves the cells of both layouts.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(cell.rect.centreX(), cell.rect.centreY()));
  }
};

TEST_F(CalendarWindow, MonthShowsThePlannersLastValidDateWhateverTheFieldHolds) {
  auto month = open<MONATSKALENDER>("15.03.1994");
  // Puts a different date into the shared date and empties the planner's field before repainting,
  // so a title taken from either would no longer say March 1994.
  ASSERT_GE(state.sharedDate.parse("04.01.1995"), 0);
  planner.date.clear();
  month->canvas()->repaint();
  EXPECT_EQ(month->windowTitle(), QStringLiteral("Maerz 1994"));
  // An empty field and a half-typed date are ignored; the month stays at the last date that could
  // be read.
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
  // A text that is no date shows whether the field was written at all, which a valid date might
  // hide.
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
  // The steps form a chain, each starting from the day the one before left. Up and Down move seven
  // days: 1 February back to 25 January, 29 February on to 7 March. Page Down keeps the day's
  // number in the next month, and Home and End go to the ends of the month shown.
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
    // Emptying the field also shows that the keyboard's day doesn't depend on it.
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
  // With January 1996 as the first row the year calendar shows the whole leap year, hence 366
  // children.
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
    // Gathers the names of all selected days, so the comparison also fails if a second day is
    // selected or none is.
    QStringList selected;
    for (int i = 0; i < list->childCount(); ++i)
      if (list->child(i)->state().selected) selected << list->child(i)->text(QAccessible::Name);
    EXPECT_EQ(selected,
              QStringList{QStringLiteral("Donnerstag, 3. Oktober 1996, Feiertag Tag d. d. Einheit")})
        << c.listName;
    // Asking for a child and then for its index must lead back to the same place, which assistive
    // tools rely on to move through a list.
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
    // The menu's actions are found by object name, which is "id" followed by the command number.
    auto* item = month->findChild<QAction*>(QStringLiteral("id%1").arg(id));
    ASSERT_TRUE(item) << id;
    ASSERT_TRUE(item->isCheckable()) << id;
    EXPECT_FALSE(item->isChecked()) << id;
    item->trigger();  // as the menu does
    EXPECT_TRUE(item->isChecked()) << id;
    EXPECT_NE(drawn(), plain) << id << ": the calendar shows what the item names";
    // Switching the item off again also restores the starting picture, so the second item is
    // compared with the same plain image.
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
    // Only a request for a topic carries a context worth comparing.
    if (h.kind == platform::HelpKind::Context) {
      EXPECT_EQ(asked.context, h.context);
    }
  }
  month->runCommand(kCmdCloseView);
  EXPECT_FALSE(month->isVisible());
}

// By keyboard alone in the year calendar: the keyboard's day moves over the
// twelve rows, the rows follow it where it leaves them, Enter makes it the
// planner's date, and a screen reader is given the day it is on.
TEST_F(CalendarWindow, YearKeysMoveAKeyboardDayThatEnterPicks) {
  installCanvasAccessibility();
  state.yearCalendarMonth = 12;
  state.yearCalendarYear = 1994;  // rows December 1994 .. November 1995
  auto year = open<JAHRESKALENDER>("30.01.1995");
  QWidget* canvas = year->canvas();
  // A widget holds the keyboard focus only in an active window, and the focusChild query below
  // needs that focus.
  year->activateWindow();
  canvas->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(year.get()));
  // Again a chain. Up and Down move by a row, that is a month, and the day is cut to the month's
  // length: 31 January goes to 28 February, and Up then gives the 28th, not the 31st. The rows
  // move only as far as needed: 30 November 1995 lies one month below rows that start in November
  // 1994, so they start in December 1994.
  const struct {
    Qt::Key key;
    const char* picked;  // the keyboard's day, the planner's date after Enter
    int startMonth, startYear;
  } steps[] = {
      {Qt::Key_Right, "31.01.1995", 12, 1994},
      {Qt::Key_Down, "28.02.1995", 12, 1994},  // the row below is shorter
      {Qt::Key_Up, "28.01.1995", 12, 1994},
      {Qt::Key_End, "31.01.1995", 12, 1994},
      {Qt::Key_Home, "01.01.1995", 12, 1994},
      {Qt::Key_Left, "31.12.1994", 12, 1994},  // into the row above
      {Qt::Key_Up, "30.11.1994", 11, 1994},    // above the first row: the rows follow
      {Qt::Key_PageDown, "30.11.1995", 12, 1994},
      {Qt::Key_Down, "30.12.1995", 1, 1995},     // below the last row
      {Qt::Key_PageUp, "30.12.1994", 12, 1994},  // a year back: above the first row again
      {Qt::Key_Left, "29.12.1994", 12, 1994},
  };
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(canvas);
  ASSERT_NE(list, nullptr);
  for (const auto& s : steps) {
    QTest::keyClick(canvas, s.key);
    EXPECT_EQ(year->keyboardDay().dateText(), s.picked);
    EXPECT_EQ((std::pair{state.yearCalendarMonth, state.yearCalendarYear}),
              (std::pair{s.startMonth, s.startYear}))
        << s.picked;
    // The focused child must be the keyboard's day, even while the planner's date is something
    // else.
    QAccessibleInterface* focused = list->focusChild();
    ASSERT_NE(focused, nullptr) << s.picked;
    EXPECT_EQ(focused->text(QAccessible::Name), spokenDay(dayOfDateText(s.picked), {}, false)) << s.picked;
    planner.date.clear();
    QTest::keyClick(canvas, Qt::Key_Return);
    EXPECT_EQ(planner.date.toStdString(), s.picked);
  }
  planner.date.clear();
  QTest::keyClick(canvas, Qt::Key_Space);
  EXPECT_EQ(planner.date.toStdString(), "29.12.1994") << "the space bar picks as Enter does";
  planner.date.clear();
  QTest::keyClick(canvas, Qt::Key_Right);
  EXPECT_TRUE(planner.date.isEmpty()) << "only Enter moves the planner";

  // The planner's date moves the keyboard's day, and the rows where they must.
  year->setPlannerDate("10.06.1997");
  EXPECT_EQ(year->keyboardDay().dateText(), "10.06.1997");
  // June 1997 lies below the rows shown, so it becomes the last one and the first is July 1996.
  EXPECT_EQ((std::pair{state.yearCalendarMonth, state.yearCalendarYear}), (std::pair{7, 1996}));
  year->setPlannerDate("01.09.1996");
  EXPECT_EQ((std::pair{state.yearCalendarMonth, state.yearCalendarYear}), (std::pair{7, 1996}))
      << "a day on the rows leaves them where they are";
  // The menu moves the rows; the keyboard's day goes to the same day of the nearest row.
  year->setPlannerDate("31.07.1996");
  // The rows now start in August 1996, so July has dropped off the top and the day moves to the
  // 31st of the new first row.
  year->runCommand(kCmdMonthForward);
  EXPECT_EQ(year->keyboardDay().dateText(), "31.08.1996");
  // A year back the rows end in July 1996, which leaves 31 August below them.
  year->runCommand(kCmdYearBack);
  EXPECT_EQ((std::pair{state.yearCalendarMonth, state.yearCalendarYear}), (std::pair{8, 1995}));
  EXPECT_EQ(year->keyboardDay().dateText(), "31.07.1996") << "the last row, July 1996";
  // The last row is now June 1996, which has no 31st, so the day is cut to the 30th.
  year->runCommand(kCmdMonthBack);
  EXPECT_EQ(year->keyboardDay().dateText(), "30.06.1996") << "the last row's last day";
}

// Neither the keys nor the menu take the rows outside 1900 .. 2100.
TEST_F(CalendarWindow, YearKeysAndMenuKeepTheStartingMonthWithinItsBounds) {
  // The first row may lie between January 1900 and January 2100, the latest start whose twelve
  // rows still end within 2100. A step that would break this changes neither the rows nor the day.
  // In the year-forward case, which is allowed, March 1995 ends up above the new first row and the
  // day goes to 15 December 1995.
  const struct {
    int startMonth, startYear;
    const char* plannerDate;
    Qt::Key key;
    int command;
    const char* keyboardDay;
    int expectMonth, expectYear;
    const char* why;
  } cases[] = {
      {1, 2100, "31.12.2100", Qt::Key_Right, 0, "31.12.2100", 1, 2100, "no day after 31.12.2100"},
      {1, 2100, "15.12.2100", Qt::Key_Down, 0, "15.12.2100", 1, 2100, "no row after December 2100"},
      {1, 2100, "15.06.2100", Qt::Key_PageDown, 0, "15.06.2100", 1, 2100, "no year after 2100"},
      {1, 1900, "01.01.1900", Qt::Key_Left, 0, "01.01.1900", 1, 1900, "no day before 1900"},
      {1, 1900, "15.03.1900", Qt::Key_PageUp, 0, "15.03.1900", 1, 1900, "no year before 1900"},
      {1, 2100, "15.03.2100", Qt::Key_unknown, kCmdMonthForward, "15.03.2100", 1, 2100,
       "twelve rows from February 2100 would reach 2101"},
      {12, 1994, "15.03.1995", Qt::Key_unknown, kCmdYearForward, "15.12.1995", 12, 1995, ""},
      {1, 1900, "15.03.1900", Qt::Key_unknown, kCmdMonthBack, "15.03.1900", 1, 1900, ""},
  };
  for (const auto& c : cases) {
    state.yearCalendarMonth = c.startMonth;
    state.yearCalendarYear = c.startYear;
    auto year = open<JAHRESKALENDER>(c.plannerDate);
    // Command 0 marks a case that is driven by its key; the others leave the key unknown.
    if (c.command != 0)
      year->runCommand(c.command);
    else
      QTest::keyClick(year->canvas(), c.key);
    EXPECT_EQ(year->keyboardDay().dateText(), c.keyboardDay) << c.plannerDate << " " << c.why;
    EXPECT_EQ((std::pair{state.yearCalendarMonth, state.yearCalendarYear}),
              (std::pair{c.expectMonth, c.expectYear}))
        << c.plannerDate << " " << c.why;
  }
  // Twelve rows from June 2100 would run into May 2101, so opening the window pulls the start back
  // to January 2100, where 15 August is still shown.
  state.yearCalendarMonth = 6;
  state.yearCalendarYear = 2100;  // from an old run: brought back inside
  auto year = open<JAHRESKALENDER>("15.08.2100");
  EXPECT_EQ((std::pair{state.yearCalendarMonth, state.yearCalendarYear}), (std::pair{1, 2100}));
}

TEST_F(CalendarWindow, YearClickMovesThePlannerToTheDayItShows) {
  // The rows end in February 1996, so the first and last cells are these two days. A click
  // resolved by the day of the year alone would confuse them.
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
