// What the overview reads for each cell: the pictures of each kind, their
// order, the objects, the day colours across New Year.
#include "views/overview/overview_grid.h"

#include <gtest/gtest.h>

#include "store/engine/store_engine.h"
#include "tests/views/overview/overview_fixture.h"

namespace orbilo::views {
namespace {

// Writes appointments into a new store and checks what buildOverviewGrid() returns for them,
// before any painting. Each test calls build() with a base date, an offset and a number of
// columns, and gets one entry per day with ten slots. The division set up by the base fixture
// makes 08.00 slot 1 and each later hour the next slot. The last test closes the store first and
// builds its source by hand.
class OverviewGridTest : public OverviewFixture {
 protected:
  // The grid is read for object 851 unless a test asks for another; the final arguments ask for
  // ten slots from slot 1 on.
  OverviewGrid build(const char* base, int offset, int columns, int object = 851) {
    const OverviewSource source{state.engine, state.appointmentStore, state.slotLabels, object};
    return buildOverviewGrid(source, dayOfDateText(base), offset, columns, 1, 10);
  }
};

TEST_F(OverviewGridTest, EachCellShowsWhatOccupiesItsSlot) {
  // 15.03.1994 is a Tuesday (mask bit 1).
  putAppointment("19940315", "08.00", "Wichtig", 161);
  // Shares slot 1 with the appointment before it. The cell keeps a picture for each of the two and
  // joins their texts with a line break.
  putAppointment("19940315", "08.00", "Notiz dazu", 171, 0, 851, true);
  // The same 163 appears again at 15.00 without an alarm value and shows as priority 3, so here
  // the alarm picture takes precedence.
  putAppointment("19940315", "09.00", "Mit Alarm", 163, 0x01020304);
  putFixed(851, 0x02, "19940301", "19940331", 3, 3, "Sprechstunde");
  // Belongs to object 856, yet must show up in the grid of 851 with a picture of its own.
  putFixed(856, 0x02, "19940301", "19940331", 4, 4, "Alle");
  putAppointment("19940315", "12.00", "Vor dem festen", 160);
  // Falls on slot 5, where a dated appointment already stands. That one wins, and the text of the
  // fixed one does not appear either.
  putFixed(851, 0x02, "19940301", "19940331", 5, 5, "Verdeckt");
  // An appointment of another object must leave slot 6 empty.
  putAppointment("19940315", "13.00", "Anderes Objekt", 160, 0, 852);
  // A note without an appointment fills only the note picture and the text, and the slot's own
  // mark stays at None.
  putAppointment("19940315", "14.00", "Nur Notiz", 170, 0, 851, true);
  putAppointment("19940315", "15.00", "Sehr wichtig", 163);

  const OverviewGrid grid = build("15.03.1994", 0, 2);
  ASSERT_EQ(grid.days.size(), 2u);
  struct Expect {
    int slot;
    SlotMark mark;
    NoteMark note;
    const char* text;
  };
  const Expect cells[] = {
      {1, SlotMark::Priority1, NoteMark::Priority1, "Wichtig\nNotiz dazu"},
      {2, SlotMark::Alarm, NoteMark::None, "Mit Alarm"},
      {3, SlotMark::Fixed, NoteMark::None, "Sprechstunde"},
      {4, SlotMark::FixedAll, NoteMark::None, "Alle"},
      {5, SlotMark::Normal, NoteMark::None, "Vor dem festen"},
      {6, SlotMark::None, NoteMark::None, ""},
      {7, SlotMark::None, NoteMark::Priority0, "Nur Notiz"},
      {8, SlotMark::Priority3, NoteMark::None, "Sehr wichtig"},
  };
  for (const Expect& e : cells) {
    // Slots count from 1 and the cells from 0.
    const OverviewSlot& cell = grid.days[0].cells[static_cast<std::size_t>(e.slot - 1)];
    EXPECT_EQ(cell.mark, e.mark) << "slot " << e.slot;
    EXPECT_EQ(cell.note, e.note) << "slot " << e.slot;
    EXPECT_EQ(cell.text, e.text) << "slot " << e.slot;
  }
  // The next day matches neither the dated appointments nor the Tuesday mask of the fixed ones.
  for (const OverviewSlot& cell : grid.days[1].cells) EXPECT_EQ(cell.mark, SlotMark::None) << "a Wednesday";
  EXPECT_STREQ(slotPictureName(SlotMark::Priority1), "BPRIO1");
  EXPECT_STREQ(notePictureName(NoteMark::Priority1), "BPRIO1N");
}

TEST_F(OverviewGridTest, ColumnsCrossNewYearWithThatYearsHolidays) {
  const OverviewGrid grid = build("20.12.1995", 0, 20);
  ASSERT_EQ(grid.days.size(), 20u);
  // Twelve days after 20 December is New Year's Day. Its colour needs the holidays of 1996,
  // although the grid starts in 1995.
  EXPECT_EQ(grid.days[12].day.dateText(), "01.01.1996");
  EXPECT_EQ(grid.days[12].day.colour, DayColour::Holiday) << "Neujahr 1996, a Monday";
  EXPECT_EQ(grid.days[4].day.colour, DayColour::Sunday) << "24.12.1995";
  EXPECT_EQ(grid.days[5].day.colour, DayColour::Holiday) << "25.12.1995, a Monday";
  // The month marker: the same day of the month as the first column.
  for (const OverviewDay& d : grid.days) EXPECT_EQ(d.marked, d.day.day == 20) << d.day.dateText();
}

TEST_F(OverviewGridTest, NoColumnsPastTheLastDayThePlannerTakes) {
  const OverviewGrid grid = build("25.12.2100", 0, 20);
  // From the 25th to the 31st there are seven days, so the grid is cut short instead of being
  // filled with invalid dates.
  ASSERT_EQ(grid.days.size(), 7u);
  EXPECT_EQ(grid.days.back().day.dateText(), "31.12.2100");
}

TEST_F(OverviewGridTest, WithoutFileOrObjectTheCellsStayEmpty) {
  putAppointment("19940315", "08.00", "Da", 160);
  // Object 0 finds nothing even though the store holds an appointment, but the day column itself
  // is still delivered.
  for (const OverviewGrid& grid : {build("15.03.1994", 0, 1, 0)}) {
    ASSERT_EQ(grid.days.size(), 1u);
    EXPECT_EQ(grid.days[0].cells[0].mark, SlotMark::None);
  }
  closeFile();
  const std::vector<std::string> labels = state.slotLabels;
  // The store handle 0 stands for no open file. All three columns must still come back, with empty
  // cells.
  const OverviewSource none{state.engine, 0, labels, 851};
  const OverviewGrid grid = buildOverviewGrid(none, dayOfDateText("15.03.1994"), 0, 3, 1, 10);
  ASSERT_EQ(grid.days.size(), 3u);
  EXPECT_EQ(grid.days[0].cells[0].mark, SlotMark::None);
}

}  // namespace
}  // namespace orbilo::views
