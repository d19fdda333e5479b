// Text the planner's rows and the month and year calendars draw stays
// readable on a light, a dark and a high-contrast palette: measured on the
// pixels of a grab, each text's strongest pixel against its background is at
// least 4.5:1.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <string>

#include "appointments/planner/planner_window.h"
#include "appointments/planner/row_layout.h"
#include "tests/support/app_world.h"
#include "views/calendars/calendar_look.h"
#include "views/calendars/calendar_painters.h"
#include "views/colours/readable_ink.h"

namespace orbilo::testing {
namespace {

// The name goes into SCOPED_TRACE, so a failure tells which palette it happened on.
struct NamedPalette {
  const char* name;
  QPalette palette;
};

// Sets the same colours for all three groups, because Qt picks the group by the widget's state and
// a test window may well be inactive. Roles not listed here keep their QPalette defaults.
QPalette themed(QColor window, QColor windowText, QColor base, QColor text, QColor highlight,
                QColor highlightedText) {
  QPalette p;
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(group, QPalette::Window, window);
    p.setColor(group, QPalette::WindowText, windowText);
    p.setColor(group, QPalette::Base, base);
    p.setColor(group, QPalette::Text, text);
    p.setColor(group, QPalette::Highlight, highlight);
    p.setColor(group, QPalette::HighlightedText, highlightedText);
  }
  return p;
}

std::vector<NamedPalette> palettes() {
  return {
      {"hell",
       themed(QColor(239, 239, 239), Qt::black, Qt::white, Qt::black, QColor(48, 140, 198), Qt::white)},
      {"dunkel", themed(QColor(45, 45, 45), QColor(220, 220, 220), QColor(30, 30, 30), QColor(230, 230, 230),
                        QColor(42, 130, 218), Qt::white)},
      {"hoher Kontrast", themed(Qt::black, Qt::white, Qt::black, Qt::white, QColor(0, 255, 255), Qt::black)},
  };
}

// The strongest contrast of any pixel of `area` against `background`.
double inkContrast(const QImage& image, const QRect& area, const QColor& background) {
  // 1.0 is the ratio of two equal colours, the lowest there is. An area that is blank or lies
  // wholly outside the image therefore returns 1.0 and fails the check.
  double best = 1.0;
  // Clipped because QImage::pixel() is not valid outside the image. An empty intersection has its
  // bottom above its top, so the loops do not run.
  const QRect inside = area.intersected(image.rect());
  // The maximum counts, not the average: smoothed glyph edges blend into the background, and only
  // the core of a stroke carries the full ink colour.
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      best = std::max(best, views::contrastRatio(QColor(image.pixel(x, y)), background));
  return best;
}

class PlannerContrast : public ::testing::Test {
 protected:
  void SetUp() override {
    world.openNewFile();
    world.setDivision();
    world.nameObject(851, "Dr. Berger");
    // Three kinds of row are put in: a topic, a plain appointment and a very important one. The
    // row test counts on exactly these three.
    world.putAppointment("20011231", "Thema", "Jahresabschluss", 0);
    world.putAppointment("20011231", "09.00", "Teambesprechung");
    world.putAppointment("20011231", "11.00", "Impfung", appointments::kPriorityVeryImportant);
  }
  // The application palette is shared by the whole process, so it is put back for the tests that
  // follow.
  void TearDown() override {
    delete planner.data();
    QApplication::setPalette(original);
  }

  AppWorld world;  // Monday 31.12.2001
  QPointer<planner::DIALOGBOXFKT> planner;
  // Taken when the fixture is constructed, before a test sets a palette of its own.
  QPalette original = QApplication::palette();
};

TEST_F(PlannerContrast, RowsReadOnEveryPalette) {
  for (const NamedPalette& theme : palettes()) {
    SCOPED_TRACE(theme.name);
    QApplication::setPalette(theme.palette);
    // Removes the window of the previous palette; on the first pass the pointer is null. The new
    // window is built after setPalette(), so it starts out with the theme's colours.
    delete planner.data();
    planner = new planner::DIALOGBOXFKT(world.state);
    planner->resize(700, 600);
    planner->show();
    planner->showDate(QStringLiteral("31.12.2001"));
    // Lets the pending show, layout and paint events run before rows are measured and grabbed.
    QApplication::processEvents();
    QListWidget* list = planner->rowList();
    // No row may be current or selected, since a highlighted row would not stand on the Base
    // colour used as background below.
    list->setCurrentRow(-1);
    list->clearSelection();
    // The viewport is grabbed, not the list, because visualItemRect() gives its rectangles in
    // viewport coordinates.
    const QImage image = list->viewport()->grab().toImage();
    const QColor base = theme.palette.color(QPalette::Base);
    int checked = 0;
    for (int i = 0; i < list->count(); ++i) {
      // A label such as "09.00" has five characters, so only longer texts carry an appointment or
      // topic.
      if (list->item(i)->text().trimmed().size() <= 5) continue;  // an empty slot: only its label
      // The label and the text, not the row's picture, which has colours of its own.
      const shell::PlannerRow& r = world.state.plannerRows[static_cast<std::size_t>(i)];
      const planner::RowLayout layout =
          planner::layoutRow(list->fontMetrics(), list->visualItemRect(list->item(i)), r.rowKind,
                             QString::fromStdString(r.rowText), planner::RowIndent::TimeLabel);
      // Label and text are measured separately, so a readable label cannot hide an unreadable
      // text.
      for (const QRect& text : {layout.labelRect, layout.textRect})
        EXPECT_GE(inkContrast(image, text, base), views::kReadableContrast)
            << list->item(i)->text().toStdString();
      ++checked;
    }
    // Without this count the test would also pass if every row had been skipped.
    EXPECT_EQ(checked, 3) << "the topic and two appointments";
  }
}

TEST_F(PlannerContrast, CalendarHeadingsAndDaysReadOnEveryPalette) {
  // The layout does not depend on the palette, so one serves all themes. Its 640 by 420 must match
  // the image painted below.
  const views::MonthLayout month = views::layoutMonth(12, 2001, 640, 420, calendar::WeekRule::FirstJanuary);
  for (const NamedPalette& theme : palettes()) {
    SCOPED_TRACE(theme.name);
    QWidget canvas;
    canvas.setPalette(theme.palette);
    views::CalendarLook look = views::calendarLook(world.state, canvas);
    look.plannerDay = views::dayOfDateText("31.12.2001");
    QImage image(640, 420, QImage::Format_RGB32);
    image.fill(look.background);
    {
      // The painter lives in its own block so that it has finished with the image before pixels
      // are read.
      QPainter painter(&image);
      views::paintMonth(painter, month, look);
    }
    for (const views::CellRect& r : month.weekdayHeaders) {
      const QRect rect(r.left, r.top, r.width(), r.height());
      EXPECT_GE(inkContrast(image, rect, look.background), views::kReadableContrast) << "weekday heading";
    }
    for (const views::WeekLabel& label : month.weekLabels) {
      const QRect rect(label.rect.left, label.rect.top, label.rect.width(), label.rect.height());
      EXPECT_GE(inkContrast(image, rect, look.background), views::kReadableContrast) << label.text;
    }
    // The planner's day is hatched over the canvas: its digits stand on the canvas.
    const views::CellRect day = month.days[30].rect;
    // `days` counts from 0, so days[30] is the 31st, the day set as plannerDay above. Only the top
    // left part of the cell, a third of its width and height, is measured.
    const QRect digits(day.left + 3, day.top + 2, day.width() / 3, day.height() / 3);
    EXPECT_GE(inkContrast(image, digits, look.background), views::kReadableContrast) << "31, hatched";
  }
}

// Black and white ink have ratios whose product is 21 on any background, so the better one reaches
// at least the square root of 21, about 4.58, just above the 4.5 asked for.
TEST(ReadableInk, TheBetterOfBlackAndWhiteAlwaysReads) {
  for (int grey = 0; grey <= 255; grey += 5)
    for (const QColor c :
         {QColor(grey, grey, grey), QColor(grey, 0, 0), QColor(0, grey, 0), QColor(0, 0, grey)})
      EXPECT_GE(views::contrastRatio(views::inkOn(c), c), 4.5) << c.name().toStdString();
  EXPECT_NEAR(views::contrastRatio(Qt::black, Qt::white), 21.0, 0.01);
  // The blue has about 11.9:1 on white and is kept as it is. On the dark base it would have only
  // about 1.4:1, so white takes its place.
  EXPECT_EQ(views::readableInk(QColor(0, 0, 192), Qt::white), QColor(0, 0, 192)) << "the topic blue on white";
  EXPECT_EQ(views::readableInk(QColor(0, 0, 192), QColor(30, 30, 30)), QColor(Qt::white)) << "on a dark base";
}

}  // namespace
}  // namespace orbilo::testing
