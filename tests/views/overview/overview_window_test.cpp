// The overview window: scrolling, clicks on the grid it shows, small windows,
// files without a division, the shared buffers, and painting.
#include "views/overview/overview_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <cstring>
#include <tuple>

#include "tests/views/overview/overview_fixture.h"
#include "views/calendars/canvas_accessible.h"
#include "views/overview/overview_painter.h"
#include "views/windows/view_windows.h"

namespace orbilo::views {
namespace {

// Drives a real overview window the way a user does, by scroll bar actions, mouse clicks and keys,
// and reads back its first day, geometry and grid. The window takes its entries from the shared
// state and hands a picked day to the planner, whose date shows whether a click or key was
// answered. Tests that change the state call refreshOverview afterwards to bring the window up to
// date. The painting check needs no window: it builds geometry and grid itself and paints them
// into an image.
class OverviewWindow : public OverviewFixture {
 protected:
  std::unique_ptr<GRAFIK> open(const std::string& date, QSize size = QSize(700, 300)) {
    auto overview = std::make_unique<GRAFIK>(state, date, nullptr);
    // The unique_ptr owns the window, so closing it must not delete it a second time.
    overview->setAttribute(Qt::WA_DeleteOnClose, false);
    // The window is made here without toggleView, so it is entered in the state by hand;
    // refreshOverview is given only the state.
    state.overviewWindow = overview.get();
    overview->resize(size);
    overview->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(overview.get()));
    return overview;
  }
  static void click(GRAFIK& overview, QPoint at) {
    // The grid's rectangles are in the coordinates of the scroll area's viewport, so the click has
    // to go there and not to the outer window.
    QTest::mouseClick(overview.viewport(), Qt::LeftButton, {}, at);
  }
  static QPoint centre(const CellRect& r) { return QPoint(r.centreX(), r.centreY()); }
};

TEST_F(OverviewWindow, StepsAcrossNewYearAndBackToThePlannersDate) {
  auto overview = open("20.12.1994");
  QScrollBar* days = overview->horizontalScrollBar();
  // Triggers the same action as the bar's arrow button, so the window's own scroll rule takes
  // part, which a plain setValue would not ask for.
  for (int i = 0; i < 20; ++i) days->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(overview->firstDay().dateText(), "09.01.1995");
  EXPECT_EQ(days->value(), 20);
  EXPECT_EQ(overview->windowTitle(), QStringLiteral("Grafische Übersicht ab 9. Januar 1995 für Büro"));
  EXPECT_EQ(overview->grid().days.front().day.dateText(), "09.01.1995") << "the grid follows the scroll";

  const int page = overview->geometry().dayColumns;
  days->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(overview->dayOffset(), 20 + page);
  // The first page back returns to 20. The next two would lead below 0 when a page has more than
  // ten days, and must stop there.
  days->triggerAction(QAbstractSlider::SliderPageStepSub);
  days->triggerAction(QAbstractSlider::SliderPageStepSub);
  days->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(overview->dayOffset(), 0) << "never before the planner's date";
  // 364 steps reach the end of the range and one more wraps to the start. A scroll bar left to
  // itself would stay at its maximum.
  for (int i = 0; i < 365; ++i) days->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(overview->dayOffset(), 0);
  EXPECT_EQ(days->value(), 0);
  EXPECT_EQ(overview->firstDay().dateText(), "20.12.1994");
}

TEST_F(OverviewWindow, SlotRowsScrollWithinTheDivision) {
  auto overview = open("15.03.1994", QSize(700, 140));
  QScrollBar* rows = overview->verticalScrollBar();
  // Slot 0 is the topic row, so scrolling begins at slot 1.
  EXPECT_EQ(rows->minimum(), 1);
  EXPECT_EQ(rows->maximum(), state.slotCount - 1) << "the last slot";
  rows->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(overview->firstSlot(), 1) << "the topic row is never shown";
  rows->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(overview->firstSlot(), 1 + std::max(1, overview->geometry().rows - 2));
  // More steps than the division has slots, so the bar is sure to run into its end.
  for (int i = 0; i < 30; ++i) rows->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(overview->firstSlot(), state.slotCount - 1);
  EXPECT_EQ(overview->geometry().slotRows, 1);
}

TEST_F(OverviewWindow, ClicksAnswerOnlyFromTheCellsShownNow) {
  auto overview = open("15.03.1994");
  const OverviewGeometry& g = overview->geometry();
  // The point taken below for the later click lies in the third slot row, so that row has to exist
  // at first.
  ASSERT_GE(g.slotRows, 3);
  click(*overview, centre(g.slotRect(2, 1)));
  EXPECT_EQ(planner.date, QStringLiteral("17.03.1994"));
  // Column 4 is still 15.03. plus 4 days: the click before moved the planner's date but not the
  // overview's first day.
  click(*overview, centre(g.headerRect(4)));
  EXPECT_EQ(planner.date, QStringLiteral("19.03.1994"));

  // Scrolled to the last slot and ten days on, only one slot row is left;
  // below it lay cells of the earlier grid, which must not answer.
  const QPoint belowLastRow = centre(g.slotRect(1, 2));
  overview->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  for (int i = 0; i < 10; ++i)
    overview->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  ASSERT_EQ(overview->geometry().slotRows, 1);
  // A date far from the days shown, so any cell that answered would change it.
  planner.date = QStringLiteral("01.01.2000");
  click(*overview, belowLastRow);
  EXPECT_EQ(planner.date, QStringLiteral("01.01.2000"));
  click(*overview, QPoint(3, 3));
  EXPECT_EQ(planner.date, QStringLiteral("01.01.2000")) << "the label column";
}

// By keyboard alone and as a screen reader hears it: the keyboard cell
// moves, scrolls the grid on at its right edge, Enter moves the planner to
// its day; every cell is a list item named by day, slot, text and picture.
TEST_F(OverviewWindow, KeysMoveACellThatEnterPicksAndEveryCellIsSpoken) {
  putAppointment("19940316", "09.00", "Zahnarzt", 161, 0x01020304);
  installCanvasAccessibility();
  auto overview = open("15.03.1994");
  overview->setFocus();
  const int columns = static_cast<int>(overview->grid().days.size());
  ASSERT_GE(columns, 3);
  const struct {
    Qt::Key key;
    int column, row;
    const char* picked;  // the planner's date after Enter
  } steps[] = {
      {Qt::Key_Left, 0, 0, "15.03.1994"},  // never before the planner's date
      {Qt::Key_Right, 1, 0, "16.03.1994"}, {Qt::Key_Down, 1, 1, "16.03.1994"},
      {Qt::Key_Up, 1, 0, "16.03.1994"},    {Qt::Key_End, columns - 1, 0, nullptr},
      {Qt::Key_Home, 0, 0, "15.03.1994"},
  };
  // The steps build on each other: each key starts from the cell where the one before left it,
  // beginning at column 0, row 0.
  for (const auto& s : steps) {
    QTest::keyClick(overview.get(), s.key);
    EXPECT_EQ(overview->keyColumn(), s.column) << s.key;
    EXPECT_EQ(overview->keyRow(), s.row) << s.key;
    // Emptied before Enter, so the date of an earlier step cannot pass for this one's answer.
    planner.date.clear();
    QTest::keyClick(overview.get(), Qt::Key_Return);
    // How many columns fit depends on the platform's font, so the day under End has no fixed date
    // and is not compared.
    if (s.picked) {
      EXPECT_EQ(planner.date.toStdString(), s.picked) << s.key;
    }
  }
  QTest::keyClick(overview.get(), Qt::Key_End);
  QTest::keyClick(overview.get(), Qt::Key_Right);
  EXPECT_EQ(overview->firstDay().dateText(), "16.03.1994") << "past the right edge the grid scrolls on";
  EXPECT_EQ(overview->keyColumn(), columns - 1);
  // Home goes to the first column shown but does not scroll back, so the list read below begins
  // with 16.03.1994.
  QTest::keyClick(overview.get(), Qt::Key_Home);

  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(overview->viewport());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->role(), QAccessible::List);
  const int rows = overview->geometry().slotRows;
  ASSERT_EQ(list->childCount(), columns * rows);
  EXPECT_EQ(list->child(0)->text(QAccessible::Name).toStdString(),
            "Mittwoch, 16. März 1994, 1 Termin, 08.00: frei");
  // The second child is the next slot of the same day: the list goes down a day's slots before it
  // comes to the next day.
  EXPECT_EQ(list->child(1)->text(QAccessible::Name).toStdString(),
            "Mittwoch, 16. März 1994, 1 Termin, 09.00: Zahnarzt, Alarm");
  EXPECT_TRUE(list->child(0)->state().focused) << "the keyboard cell while the overview has the focus";
  EXPECT_FALSE(list->child(1)->state().focused);
  QTest::keyClick(overview.get(), Qt::Key_Down);
  EXPECT_TRUE(list->child(1)->state().focused);
}

TEST_F(OverviewWindow, AWindowLowerThanOneLineShowsHeadersOnly) {
  auto overview = open("15.03.1994", QSize(500, 60));
  // The difference of the two heights is what frame and scroll bar take up; adding 5 leaves a
  // viewport of 5 pixels.
  overview->resize(500, overview->height() - overview->viewport()->height() + 5);
  QCoreApplication::processEvents();
  // The window system may refuse so small a size, and then the checks below would say nothing
  // about a low window.
  ASSERT_LT(overview->viewport()->height(), overview->fontMetrics().height());
  EXPECT_EQ(overview->geometry().slotRows, 0);
  for (const OverviewDay& d : overview->grid().days) EXPECT_TRUE(d.cells.empty());
  overview->repaint();
  planner.date = QStringLiteral("01.01.2000");
  // Aims at the place under the two header lines where the first slot row would begin.
  click(*overview, QPoint(overview->geometry().labelWidth + 3, 2 * overview->geometry().rowHeight + 5));
  EXPECT_EQ(planner.date, QStringLiteral("01.01.2000"));
}

TEST_F(OverviewWindow, AFileWithoutDivisionOrNoFileShowsDaysWithoutSlots) {
  auto overview = open("15.03.1994");
  state.clearSlotLabels();
  refreshOverview(state);
  EXPECT_EQ(overview->geometry().slotRows, 0);
  // The maximum equals the minimum of 1, so there is nothing to scroll.
  EXPECT_EQ(overview->verticalScrollBar()->maximum(), 1);
  overview->repaint();
  closeFile();
  refreshOverview(state);
  // The days come from the calendar and not from the file, so the columns remain when it is
  // closed.
  EXPECT_FALSE(overview->grid().days.empty());
  overview->repaint();
}

TEST_F(OverviewWindow, ReadingTheGridLeavesTheSharedBuffersAlone) {
  putAppointment("19940315", "08.00", "Da", 160);
  // The shared date gets a day other than the one the overview opens at, so that a grid computing
  // in this buffer would leave a trace. The copies have to be taken before the window opens, as
  // opening already reads the grid.
  ASSERT_GE(state.sharedDate.parse("04.01.1995"), 0);
  ASSERT_TRUE(state.workRecord.setText("in Arbeit"));
  const auto shared = state.sharedDate;
  const auto work = state.workRecord;
  auto overview = open("15.03.1994");
  refreshOverview(state);
  // Proves that the appointment was really read; otherwise untouched buffers would mean little.
  EXPECT_EQ(overview->grid().days[0].cells[0].mark, SlotMark::Normal);
  // Field by field: the calculator's padding bytes carry no meaning.
  const auto fields = [](const calendar::DateCalc& c) {
    return std::tuple(std::string(c.textView()), std::string(c.sortTextView()), c.day, c.month, c.year,
                      c.weekday, c.givenDay, c.givenMonth, c.givenYear);
  };
  EXPECT_EQ(fields(shared), fields(state.sharedDate));
  EXPECT_EQ(std::memcmp(work.data(), state.workRecord.data(), appointments::AppointmentRecord::kSize), 0);
  EXPECT_EQ(responder.count(), 0u);
}

TEST_F(OverviewWindow, RefreshStartsAgainAtThePlannersDate) {
  auto overview = open("15.03.1994");
  overview->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  // Without a scrolled start the return to offset 0 would prove nothing.
  ASSERT_GT(overview->dayOffset(), 0);
  plannerDateChanged(state, "");  // an emptied date field changes nothing
  refreshOverview(state);
  EXPECT_EQ(overview->firstDay().dateText(), "15.03.1994");
  plannerDateChanged(state, "02.04.1994");
  refreshOverview(state);
  EXPECT_EQ(overview->firstDay().dateText(), "02.04.1994");
  EXPECT_EQ(overview->dayOffset(), 0);
}

TEST_F(OverviewWindow, WidthOptionChangesTheColumns) {
  auto overview = open("15.03.1994", QSize(800, 300));
  const int wide = overview->geometry().dayColumns;
  state.overviewSectionWidth = 2;
  refreshOverview(state);
  // Going from 8 characters to 2 makes a column a quarter as wide and gives about four times as
  // many; asking for more than three times leaves room for rounding.
  EXPECT_GT(overview->geometry().dayColumns, 3 * wide);
  EXPECT_EQ(static_cast<int>(overview->grid().days.size()), overview->geometry().dayColumns);
}

// Pictures as plain colour blocks, so the pixels tell which was drawn where.
QPixmap block(QColor colour, QSize size) {
  QPixmap p(size);
  p.fill(colour);
  return p;
}

TEST_F(OverviewWindow, PaintDrawsColoursHatchAndPicturesInOrderAtAnyPixelRatio) {
  putAppointment("19940320", "08.00", "Wichtig", 161);  // a Sunday
  // A second entry in the same slot, so that the cell has two pictures to draw one over the other.
  putAppointment("19940320", "08.00", "Notiz", 171, 0, 851, true);
  // The sizes differ so that both stay visible: set 2 pixels into the cell, the blue block covers
  // 2 to 7 and the green one 2 to 21 across.
  const QHash<QString, QPixmap> pictures{{"BPRIO1", block(Qt::green, QSize(20, 16))},
                                         {"BPRIO1N", block(Qt::blue, QSize(6, 6))}};
  const OverviewLook look{{QColor(255, 0, 0), QColor(200, 200, 200), QColor(120, 0, 0)}, &pictures};
  const TextMetrics metrics = fixedMetrics(8, 20);
  const OverviewGeometry g = layoutOverview(640, 200, metrics, 8, state.slotCount, 1);
  const OverviewSource source{state.engine, state.appointmentStore, state.slotLabels, 851};
  const OverviewGrid grid =
      buildOverviewGrid(source, dayOfDateText("15.03.1994"), 0, g.dayColumns, 1, g.slotRows);

  for (const qreal ratio : {1.0, 2.0}) {
    QImage image(QSize(640, 200) * ratio, QImage::Format_RGB32);
    // With the ratio set, the painter keeps working in the layout's units while the image holds
    // ratio times as many pixels each way.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
      // The painter lives in its own block so that it has finished before the pixels are read.
      QPainter painter(&image);
      paintOverview(painter, g, grid, state.slotLabels, look);
    }
    // Takes a point in layout units and reads the device pixel there: at ratio 2, x 15 becomes
    // column 30.
    const auto at = [&](int x, int y) { return QColor(image.pixel(int(x * ratio), int(y * ratio))); };
    // The grid begins on Tuesday, 15.03.1994, so column 5 is Sunday the 20th and column 6 the
    // Monday after it.
    const CellRect tuesday = g.weekdayRect(0), sunday = g.weekdayRect(5), monday = g.dayNumberRect(6);
    EXPECT_EQ(at(sunday.left + 2, sunday.top + 2), QColor(255, 0, 0)) << ratio;
    EXPECT_EQ(at(monday.left + 2, monday.top + 2), QColor(200, 200, 200)) << ratio;
    int red = 0;  // the first column is the month marker: red hatch over its colour
    // Hatching colours only some pixels of a line, so one line across the column is counted
    // instead of testing a single point.
    for (int x = tuesday.left; x < tuesday.right; ++x) red += at(x, tuesday.top + 3) == QColor(Qt::red);
    EXPECT_GT(red, 2) << ratio;
    const CellRect cell = g.slotRect(5, 0);
    EXPECT_EQ(at(cell.left + 4, cell.top + 4), QColor(Qt::blue))
        << "the note over the appointment, " << ratio;
    // Right of and below the small blue block, but still inside the green one.
    EXPECT_EQ(at(cell.left + 15, cell.top + 12), QColor(Qt::green)) << ratio;
    // Saturday has no entry, so its cell keeps the white the image was filled with.
    EXPECT_EQ(at(g.slotRect(4, 0).left + 15, g.slotRect(4, 0).top + 12), QColor(Qt::white)) << ratio;
  }
}

TEST(OverviewPictures, NarrowCellsShrinkThePictureInsteadOfCoveringTheNext) {
  const QRect wide = pictureRect(CellRect{0, 0, 64, 20}, QSize(20, 16));
  EXPECT_EQ(wide, QRect(2, 2, 20, 16));
  const QRect narrow = pictureRect(CellRect{100, 0, 116, 20}, QSize(20, 16));
  // The cell ends at 116, so the picture may run from 102 to 114 at most, 13 pixels instead of its
  // own 20.
  EXPECT_LE(narrow.right(), 116 - 2);
  EXPECT_EQ(narrow.left(), 102);
}

TEST_F(OverviewWindow, AtMostOneViewIsOpen) {
  toggleView(state, ViewKind::MonthCalendar, "15.03.1994");
  ASSERT_TRUE(state.monthCalendarWindow);
  toggleView(state, ViewKind::YearCalendar, "15.03.1994");
  // Checked before the test runs any pending deletions: the state has to forget the old view as
  // soon as another one opens.
  EXPECT_FALSE(state.monthCalendarWindow);
  ASSERT_TRUE(state.yearCalendarWindow);
  toggleView(state, ViewKind::Overview, "15.03.1994");
  EXPECT_FALSE(state.yearCalendarWindow);
  ASSERT_TRUE(state.overviewWindow);
  // Asking again for the view that is open closes it and opens nothing in its place.
  toggleView(state, ViewKind::Overview, "15.03.1994");
  EXPECT_FALSE(state.overviewWindow);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
              std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                           [](QWidget* w) { return w->isVisible(); }));
}

}  // namespace
}  // namespace orbilo::views
