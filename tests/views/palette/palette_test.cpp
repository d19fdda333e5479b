// The day colours: defaults, store, discard, and the scroll bars' steps.
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "platform/qt/control_id.h"
#include "records/appointments/settings_records.h"
#include "tests/support/app_world.h"
#include "views/colours/calendar_palette.h"
#include "views/palette/palette_dialog.h"

namespace orbilo::views {
namespace {

using appointments::ColourSlot;
using appointments::Rgb;

// Opens a new file before each test and reaches the dialog's controls by their numeric ids.
class Palette : public orbilo::testing::AppWorldTest {
 protected:
  void SetUp() override { openNewFile(); }
  static QScrollBar* bar(MDFPALETTEPROC& d, int id) { return platform::control<QScrollBar>(&d, id); }
  static QString value(MDFPALETTEPROC& d, int barId) {
    // The label showing a bar's number has an id kValueOffset below the bar's own, so tests name
    // only the bar.
    return platform::control<QLabel>(&d, barId - kValueOffset)->text();
  }
  // QAbstractButton is the common base of radio and push buttons, so one helper serves the colour
  // choice as well as 250 and 275.
  void click(MDFPALETTEPROC& d, int id) { platform::control<QAbstractButton>(&d, id)->click(); }
};

TEST_F(Palette, NewFileHasRedSundaysGreyWeekdaysDarkRedHolidays) {
  // Emptied first, so the colours checked below can come only from loadCalendarPalette.
  state.calendarPalette = {};
  EXPECT_TRUE(loadCalendarPalette(state));
  EXPECT_EQ(paletteColor(state, kSundayEntry), QColor(255, 0, 0));
  EXPECT_EQ(paletteColor(state, kWeekdayEntry), QColor(200, 200, 200));
  EXPECT_EQ(paletteColor(state, kHolidayEntry), QColor(120, 0, 0));
  EXPECT_EQ(recordCount(), 0) << "loading writes nothing";
}

TEST_F(Palette, DialogOpensOnSundays) {
  MDFPALETTEPROC dialog(state, nullptr);
  EXPECT_TRUE(platform::control<QRadioButton>(&dialog, 115)->isChecked());
  EXPECT_EQ(platform::control<QRadioButton>(&dialog, 115)->text(), "&Sonntage");
  EXPECT_EQ(bar(dialog, kRedBar)->value(), 255);
  EXPECT_EQ(bar(dialog, kGreenBar)->maximum(), 255);
  EXPECT_EQ(value(dialog, kRedBar), "255");
  EXPECT_EQ(value(dialog, kBlueBar), "0");
  // Choosing 116 moves the bars to the weekday colour: green goes from 0 to 200.
  click(dialog, 116);
  EXPECT_EQ(bar(dialog, kGreenBar)->value(), 200);
  EXPECT_EQ(dialog.chosenEntry(), kWeekdayEntry);
}

TEST_F(Palette, SichernStoresTheColoursAndTheyComeBackWithTheFile) {
  {
    MDFPALETTEPROC dialog(state, nullptr);
    click(dialog, 117);
    // Only green moves, so (120, 0, 0) becomes (120, 128, 0), and the state holds it before 250 is
    // clicked.
    bar(dialog, kGreenBar)->setValue(128);
    EXPECT_EQ(paletteColor(state, kHolidayEntry), QColor(120, 128, 0)) << "visible at once";
    click(dialog, 250);
  }
  const auto rec = read("FARBCODEF");
  ASSERT_TRUE(rec);
  EXPECT_EQ(appointments::colourOf(*rec), (Rgb{120, 128, 0}));
  // The raw bytes pin the record's layout: red at 0, green at 11, blue at 17. A layout changed on
  // both the writing and the reading side would still pass the colourOf check above.
  EXPECT_EQ(rec->data()[0], 120);
  EXPECT_EQ(rec->data()[11], 128);
  EXPECT_EQ(rec->data()[17], 0);
  EXPECT_EQ(recordCount(), 3) << "all three colours are written";
  // Emptied before the file is opened again, so the colours must come from the stored records.
  state.calendarPalette = {};
  reopenFile();
  (void)loadCalendarPalette(state);  // always true
  EXPECT_EQ(paletteColor(state, kHolidayEntry), QColor(120, 128, 0));
  EXPECT_EQ(paletteColor(state, kSundayEntry), QColor(255, 0, 0));
}

TEST_F(Palette, ZurueckPutsTheStoredColoursBack) {
  appointments::AppointmentRecord rec;
  // Differs from the default (255, 0, 0), so putting the stored colour back can be told from
  // falling back to the default.
  appointments::makeColourRecord(rec, ColourSlot::Sunday, {10, 20, 30});
  put(rec);
  EXPECT_TRUE(loadCalendarPalette(state));
  {
    MDFPALETTEPROC dialog(state, nullptr);
    bar(dialog, kBlueBar)->setValue(200);
    EXPECT_EQ(paletteColor(state, kSundayEntry), QColor(10, 20, 200));
    click(dialog, 275);
  }
  EXPECT_EQ(paletteColor(state, kSundayEntry), QColor(10, 20, 30));
  EXPECT_EQ(appointments::colourOf(*read("FARBCODES")), (Rgb{10, 20, 30}));
  // The weekday colour was never stored, so a record here would mean that 275 had written
  // something.
  EXPECT_FALSE(read("FARBCODEW"));
}

TEST_F(Palette, LinesMoveByOnePagesByEightWithinTheRange) {
  MDFPALETTEPROC dialog(state, nullptr);
  QScrollBar* green = bar(dialog, kGreenBar);
  struct Step {
    int from;
    QAbstractSlider::SliderAction action;
    int to;
  };
  // Inside the range a page moves by 8 and a line by 1. At the ends the value is held: 250 + 8
  // stops at 255, 3 - 8 stops at 0.
  const Step steps[] = {
      {250, QAbstractSlider::SliderPageStepAdd, 255},   {3, QAbstractSlider::SliderPageStepSub, 0},
      {100, QAbstractSlider::SliderPageStepAdd, 108},   {100, QAbstractSlider::SliderSingleStepSub, 99},
      {255, QAbstractSlider::SliderSingleStepAdd, 255}, {0, QAbstractSlider::SliderSingleStepSub, 0},
  };
  for (const Step& s : steps) {
    // Each step sets its own start, so no row depends on the one before it.
    green->setValue(s.from);
    green->triggerAction(s.action);
    EXPECT_EQ(green->value(), s.to) << s.from;
    EXPECT_EQ(value(dialog, kGreenBar), QString::number(s.to)) << s.from;
    // The dialog opens on Sundays, so the bar writes to that entry. Label and state must agree
    // with the bar even where the step leaves the value unchanged, as at 255.
    EXPECT_EQ(state.calendarPalette[kSundayEntry].green, s.to) << s.from;
  }
}

}  // namespace
}  // namespace orbilo::views
