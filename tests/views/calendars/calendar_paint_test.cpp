// The calendars' paint: day colours, the hatched planner's day, today's frame
// and holiday names, checked at computed cells, at pixel ratios 1 and 2.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>

#include "views/calendars/calendar_painters.h"
#include "views/colours/readable_ink.h"

namespace orbilo::views {
namespace {

// Paints the calendars into off-screen images, without a window, and reads single pixels back. The
// positions come from the same layouts that are passed to paintMonth and paintYear, so the tests
// follow the cells wherever the layout puts them. Each test starts from look(), changes its own
// copy, renders through render() and compares exact colours, mostly at both pixel ratios. That is
// why these three day colours are plain and easy to tell apart.
const QColor kSunday(255, 0, 0), kWeekday(200, 200, 200), kHoliday(120, 0, 0);

CalendarLook look() {
  CalendarLook l;
  // The order is Sunday, weekday, holiday; a day's colour value is used as the index into this
  // array.
  l.dayColours = {kSunday, kWeekday, kHoliday};
  return l;
}

template <typename Paint>
QImage render(QSize size, qreal ratio, Paint&& paint) {
  // The image gets size times ratio device pixels, 1280 by 840 for a 640 by 420 month at ratio 2.
  // Setting the ratio before the painter is created lets the paint code go on drawing in logical
  // coordinates.
  QImage image(size * ratio, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  // A new QImage holds undefined pixels, so unpainted areas need a known colour.
  image.fill(Qt::white);
  QPainter painter(&image);
  paint(painter);
  return image;
}

// Takes logical coordinates like those of the layouts and scales them to the image's device
// pixels.
QColor pixel(const QImage& image, int x, int y) {
  const qreal r = image.devicePixelRatio();
  return QColor(image.pixel(int(x * r), int(y * r)));
}

// Days count from 1 and the cells from 0; day must exist in the month, as nothing checks it here.
const MonthDayCell& cellOf(const MonthLayout& m, int day) {
  return m.days[static_cast<std::size_t>(day - 1)];
}

TEST(CalendarPaint, MonthCellsTakeTheirColoursTheHatchAndTodaysFrame) {
  const MonthLayout april = layoutMonth(4, 1994, 640, 420, calendar::WeekRule::FirstJanuary);
  CalendarLook l = look();
  l.plannerDay = dayOfDateText("15.04.1994");
  l.today = dayOfDateText("20.04.1994");
  for (const qreal ratio : {1.0, 2.0}) {
    const QImage image = render(QSize(640, 420), ratio, [&](QPainter& p) { paintMonth(p, april, l); });
    struct Expect {
      int day;
      QColor colour;
    };
    // 3 April 1994 is Easter Sunday and keeps the Sunday colour, so Sunday wins over holiday. The
    // 4th, Easter Monday, takes the holiday colour.
    for (const Expect& e :
         {Expect{3, kSunday}, Expect{4, kHoliday}, Expect{5, kWeekday}, Expect{8, kWeekday}}) {
      const CellRect r = cellOf(april, e.day).rect;
      EXPECT_EQ(pixel(image, r.centreX(), r.centreY() + 4), e.colour) << e.day << "."
                                                                      << " ratio " << ratio;
      EXPECT_EQ(pixel(image, r.left, r.centreY()), QColor(Qt::black)) << "border of " << e.day;
    }
    const CellRect hatched = cellOf(april, 15).rect;
    int red = 0, other = 0;
    // Walks one row of pixels between the cell's borders. A solid red fill would leave no other
    // colours and a missing hatch no red, so both counts must be above a few pixels.
    for (int x = hatched.left + 1; x < hatched.right - 1; ++x) {
      const QColor c = pixel(image, x, hatched.centreY() + 4);
      (c == QColor(Qt::red) ? red : other) += 1;
    }
    EXPECT_GT(red, 3) << "ratio " << ratio;
    EXPECT_GT(other, 3) << "a hatch, not a fill; ratio " << ratio;
    const CellRect today = cellOf(april, 20).rect;
    // Today's frame lies inside the cell's black border, so it is looked for two pixels in from
    // the left.
    EXPECT_EQ(pixel(image, today.left + 2, today.centreY() + 4), kTodayFrame) << "ratio " << ratio;
  }
}

TEST(CalendarPaint, HolidayNamesOnlyWhenAskedForAndNotOnSundays) {
  const MonthLayout april = layoutMonth(4, 1994, 800, 560, calendar::WeekRule::FirstJanuary);
  // Counts dark pixels in a strip twelve rows high at the foot of the cell. The margins keep the
  // black border out of the count, and the day colours have to be light so that neither they nor
  // their ink confuse it.
  const auto inkIn = [&](const QImage& image, int day) {
    const CellRect r = cellOf(april, day).rect;
    int ink = 0;  // text pixels in the lower part of the cell
    for (int y = r.bottom - 14; y < r.bottom - 2; ++y)
      for (int x = r.left + 3; x < r.right - 3; ++x) ink += pixel(image, x, y).lightness() < 60;
    return ink;
  };
  CalendarLook l = look();
  l.dayColours = {QColor(255, 200, 200), QColor(230, 230, 230),
                  QColor(200, 230, 255)};  // light, so text shows
  const QImage plain = render(QSize(800, 560), 1.0, [&](QPainter& p) { paintMonth(p, april, l); });
  l.showHolidayNames = true;
  const QImage named = render(QSize(800, 560), 1.0, [&](QPainter& p) { paintMonth(p, april, l); });
  // The control: without the option the strip is empty, so the ink found in the other image comes
  // from the holiday name.
  EXPECT_EQ(inkIn(plain, 4), 0);
  EXPECT_GT(inkIn(named, 4), 10) << "Ostermontag";
  EXPECT_EQ(inkIn(named, 3), 0) << "Ostersonntag keeps no name";
}

TEST(CalendarPaint, YearCellsTakeTheirColours) {
  // The rows run from March 1994 to February 1995, so they hold Easter Monday as well as New
  // Year's Day. Fixed text metrics keep the layout independent of the fonts installed.
  const YearLayout y = layoutYear(3, 1994, 1280, fixedMetrics(8, 16));
  CalendarLook l = look();
  for (const qreal ratio : {1.0, 2.0}) {
    const QImage image = render(QSize(1280, 240), ratio, [&](QPainter& p) { paintYear(p, y, l); });
    for (const YearDayCell& c : y.days) {
      const char* date = nullptr;
      QColor expected;
      if (c.day.dateText() == "01.01.1995") date = "01.01.1995", expected = kSunday;  // Neujahr on a Sunday
      if (c.day.dateText() == "04.04.1994") date = "04.04.1994", expected = kHoliday;
      // A Saturday: it has no colour of its own and takes that of a weekday.
      if (c.day.dateText() == "31.12.1994") date = "31.12.1994", expected = kWeekday;
      if (!date) continue;
      // One pixel in from the corner, where the background shows free of the cell's text.
      EXPECT_EQ(pixel(image, c.rect.left + 1, c.rect.top + 1), expected) << date << " ratio " << ratio;
    }
  }
}

TEST(CalendarPaint, DaysWithAppointmentsCarryADotInTheInkOfTheirColour) {
  // April 1994: the 4th Ostermontag (dark holiday colour: white dot), the 5th
  // a weekday (black), the 15th the hatched planner's day (black), the 20th
  // today inside its frame; the 6th has no appointment.
  const BusyDays busy({19940404, 19940405, 19940415, 19940420});
  CalendarLook l = look();
  l.plannerDay = dayOfDateText("15.04.1994");
  l.today = dayOfDateText("20.04.1994");
  // The look only points to the days, so busy has to outlive every painting below.
  l.busyDays = &busy;
  struct Expect {
    int day;
    QColor colour;
  };
  // The 6th has no dot, so its own background is expected at the place where one would be. On the
  // 15th the black proves that the dot is painted over the red hatch.
  const Expect expected[] = {{4, Qt::white}, {5, Qt::black}, {15, Qt::black}, {20, Qt::black}, {6, kWeekday}};
  const MonthLayout april = layoutMonth(4, 1994, 640, 420, calendar::WeekRule::FirstJanuary);
  // Starting the year in April makes its first 30 cells the days of April, so day - 1 finds the
  // same day here as in the month.
  const YearLayout year = layoutYear(4, 1994, 1280, fixedMetrics(8, 16));
  for (const qreal ratio : {1.0, 2.0}) {
    const QImage month = render(QSize(640, 420), ratio, [&](QPainter& p) { paintMonth(p, april, l); });
    const QImage months = render(QSize(1280, 240), ratio, [&](QPainter& p) { paintYear(p, year, l); });
    for (const Expect& e : expected) {
      const CellRect m = monthBusyMark(cellOf(april, e.day).rect);
      EXPECT_EQ(pixel(month, m.centreX(), m.centreY()), e.colour)
          << "month, " << e.day << ". ratio " << ratio;
      const CellRect y = yearBusyMark(year.days[static_cast<std::size_t>(e.day - 1)].rect);
      EXPECT_EQ(pixel(months, y.centreX(), y.centreY()), e.colour)
          << "year, " << e.day << ". ratio " << ratio;
    }
  }
}

// The keyboard's frame in both calendars: drawn only on its day, readable on
// every day colour (the dark holiday colour as the light weekday), and
// beside today's frame rather than over it.
TEST(CalendarPaint, TheKeyboardsDayIsFramedReadablyOnEveryDayColour) {
  const MonthLayout april = layoutMonth(4, 1994, 640, 420, calendar::WeekRule::FirstJanuary);
  const YearLayout year = layoutYear(4, 1994, 1280, fixedMetrics(8, 16));
  CalendarLook l = look();
  l.today = dayOfDateText("20.04.1994");
  // The 4th Ostermontag (holiday), the 5th a weekday, the 10th a Sunday, the 20th today.
  for (const int day : {4, 5, 10, 20}) {
    // Pads the day to two digits, 4 into 04.04.1994, the form of date text used throughout.
    const CalendarDay shown =
        dayOfDateText(QStringLiteral("%1.04.1994").arg(day, 2, 10, QLatin1Char('0')).toStdString());
    const QColor background = l.dayColours[static_cast<std::size_t>(shown.colour)];
    for (const qreal ratio : {1.0, 2.0}) {
      // Lets one set of checks run over both calendars; std::function is needed because the two
      // lambdas have different types.
      struct Picture {
        const char* name;
        QSize size;
        CellRect cell;
        std::function<void(QPainter&, const CalendarLook&)> paint;
      };
      const Picture pictures[] = {
          {"month", QSize(640, 420), cellOf(april, day).rect,
           [&](QPainter& p, const CalendarLook& with) { paintMonth(p, april, with); }},
          {"year", QSize(1280, 240), year.days[static_cast<std::size_t>(day - 1)].rect,
           [&](QPainter& p, const CalendarLook& with) { paintYear(p, year, with); }},
      };
      for (const Picture& picture : pictures) {
        const QImage plain = render(picture.size, ratio, [&](QPainter& p) { picture.paint(p, l); });
        // The two looks differ in the keyboard's day alone, so every pixel that changes between
        // the images belongs to its frame.
        CalendarLook focused = l;
        focused.keyboardDay = shown.date();
        const QImage framed = render(picture.size, ratio, [&](QPainter& p) { picture.paint(p, focused); });
        int changed = 0, readable = 0, todayPixels = 0, todayPixelsFramed = 0;
        // Runs over device pixels, so the cell's logical bounds are multiplied by the ratio in the
        // check below.
        for (int y = 0; y < plain.height(); ++y)
          for (int x = 0; x < plain.width(); ++x) {
            const QColor before(plain.pixel(x, y)), after(framed.pixel(x, y));
            // Counted before unchanged pixels are skipped, because today's frame is mostly
            // expected among those.
            todayPixels += before == kTodayFrame;
            todayPixelsFramed += after == kTodayFrame;
            if (before == after) continue;
            ++changed;
            readable += contrastRatio(after, background) >= kReadableContrast;
            const CellRect& c = picture.cell;
            EXPECT_TRUE(x >= c.left * ratio && x < c.right * ratio && y >= c.top * ratio &&
                        y < c.bottom * ratio)
                << picture.name << " " << day << ".: the frame stays in its cell";
          }
        // Without this check a frame that was never drawn would pass the next one, with zero
        // readable pixels out of zero.
        EXPECT_GT(changed, 20) << picture.name << " " << day << ". ratio " << ratio;
        EXPECT_EQ(readable, changed) << picture.name << " " << day << ". ratio " << ratio;
        // The frame colour must be neither covered nor added to. This matters most on the 20th,
        // where both frames share one cell.
        EXPECT_EQ(todayPixelsFramed, todayPixels)
            << picture.name << " " << day << ".: today's frame stays whole";
      }
    }
  }
}

TEST(CalendarPaint, TheDotStaysInsideItsCellClearOfTextAndFrame) {
  // A middling, a very small and a large cell, to hold the dot's size at both extremes. In the
  // small one, 16 high, the margins of 4 leave 8 rows for a month dot of at least 5.
  for (const CellRect cell :
       {CellRect{100, 50, 180, 110}, CellRect{10, 10, 30, 26}, CellRect{0, 0, 400, 300}}) {
    const CellRect month = monthBusyMark(cell);
    EXPECT_GE(month.width(), 5);
    EXPECT_EQ(month.width(), month.height());
    EXPECT_GE(month.top, cell.top + 4);
    EXPECT_LE(month.right, cell.right - 4) << "inside today's frame";
    EXPECT_LE(month.bottom, cell.bottom - 4);
    const CellRect year = yearBusyMark(cell);
    EXPECT_GE(year.width(), 3);
    EXPECT_EQ(year.width(), year.height());
    // The year's dot is tied to the right edge at every cell size, while its height may vary
    // within the cell.
    EXPECT_EQ(year.right, cell.right - 2) << "beside the centred weekday";
    EXPECT_GT(year.top, cell.top);
    EXPECT_LT(year.bottom, cell.bottom);
  }
}

}  // namespace
}  // namespace orbilo::views
