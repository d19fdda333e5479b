// The days with appointments of one object that the calendars mark: which
// records count, the span's edges, and what the walk leaves behind.
#include "views/calendars/busy_days.h"

#include <gtest/gtest.h>

#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "store/engine/store_engine.h"
#include "tests/views/overview/overview_fixture.h"
#include "views/overview/overview_grid.h"

namespace orbilo::views {
namespace {

// Stores a handful of records around February 1996 and reads them back through readBusyDays, most
// for object 851, with object 852 and a fixed appointment as entries that must stay out. Some
// tests compare the plain list of days. Another compares the counts per day with those of
// buildOverviewGrid over the same store, so that both views agree on what one appointment is. The
// last fixture test checks that reading leaves the store's current index as it was. Every read
// names the object and an inclusive span of sort dates such as 19960201.
class BusyDaysTest : public OverviewFixture {
 protected:
  void SetUp() override {
    OverviewFixture::SetUp();
    // February 1996 has a 29th; the days around the month's edges belong to
    // January and March.
    putAppointment("19960131", "08.00", "Januar");
    putAppointment("19960201", "09.00", "Erster");
    putAppointment("19960210", "Thema", "Nur ein Thema");
    putAppointment("19960214", "10.00", "Nur eine Notiz", 170, 0, 851, true);
    putAppointment("19960215", "10.00", "Anderes Objekt", 160, 0, 852);
    putAppointment("19960229", "11.00", "Schalttag");
    // A second record on the 29th: the day must still be listed once.
    putAppointment("19960229", "12.00", "Schalttag zwei");
    putAppointment("19960301", "08.00", "März");
    // Covers every day of the year, so if fixed appointments counted, each day of February would
    // turn up in the lists.
    putFixed(851, 0x7f, "19960101", "19961231", 1, 1, "Jeden Tag");
  }
  // Keeps only the days as YYYYMMDD numbers, in ascending order, and drops the counts per day.
  std::vector<int> busy(int object, const char* first, const char* last) {
    return readBusyDays(state.engine, state.appointmentStore, object, first, last).days();
  }
};

TEST_F(BusyDaysTest, DaysOfTheObjectWithinTheSpanOnly) {
  EXPECT_EQ(busy(851, "19960201", "19960229"), (std::vector<int>{19960201, 19960210, 19960214, 19960229}))
      << "appointments, topics and notes count, fixed appointments do not";
  EXPECT_EQ(busy(852, "19960201", "19960229"), (std::vector<int>{19960215}));
  // One day wider at either end than the span above, which brings in just 31 January and 1 March:
  // both bounds are inclusive.
  EXPECT_EQ(busy(851, "19960131", "19960301"),
            (std::vector<int>{19960131, 19960201, 19960210, 19960214, 19960229, 19960301}));
  EXPECT_EQ(busy(851, "19960229", "19960229"), (std::vector<int>{19960229}));
  EXPECT_TRUE(busy(853, "19960101", "19961231").empty());
  EXPECT_TRUE(busy(0, "19960101", "19961231").empty()) << "no object in the planner";
  // A store handle of 0 gives an empty result instead of a failed read.
  EXPECT_TRUE(readBusyDays(state.engine, 0, 851, "19960101", "19961231").days().empty()) << "no file";
}

// How many appointments each day holds, as the calendars' walk over index 1
// and the overview's walk over index 0 count them: alike, over all slots of
// the day whether the overview shows them or not.
TEST_F(BusyDaysTest, BothWalksCountAnAppointmentOverSeveralSlotsOnce) {
  // The defaults describe an ordinary appointment, so a row spells out only what departs from it;
  // topics are stored with priority 0.
  struct Entry {
    const char* label;
    const char* text;
    int priority = appointments::kPriorityNormal;
    bool note = false;
  };
  const struct {
    const char* day;
    std::vector<Entry> entries;
    // In the order of the cases below: the number of appointments, whether there is a topic,
    // whether there is a note.
    DayEntries expected;
    const char* why;
  } cases[] = {
      {"19960401",
       {{"08.00", "Klausur"}, {"09.00", "Klausur"}, {"10.00", "Klausur"}},
       {1, false, false},
       "one appointment over three slots"},
      {"19960402",
       {{"08.00", "Kurs"}, {"09.00", "Kurs"}, {"11.00", "Kurs"}},
       {2, false, false},
       "a free slot between parts them"},
      {"19960403",
       {{"08.00", "Kurs"}, {"09.00", "Pause"}, {"10.00", "Kurs"}},
       {3, false, false},
       "another text between parts them"},
      {"19960404",
       {{"Thema", "Messe", 0},
        {"08.00", "Stand", 161},
        {"08.00", "Ausweis", 171, true},
        {"09.00", "Stand", 161},
        {"16.00", "Abbau"}},
       {2, true, true},
       "the topic and the note are no appointments; the note does not part the slots"},
      {"19960405", {{"10.00", "Nur eine Notiz", 170, true}}, {0, false, true}, "a note alone"},
      {"19960406", {{"Thema", "Nur ein Thema", 0}}, {0, true, false}, "a topic alone"},
      {"19960408", {{"17.00", "Spät"}, {"16.00", "Spät"}}, {1, false, false}, "stored in any order"},
  };
  // All cases are stored before either walk runs, so a run of slots carried over from one day into
  // the next would show up as a wrong count.
  for (const auto& c : cases)
    for (const Entry& e : c.entries) putAppointment(c.day, e.label, e.text, e.priority, 0, 851, e.note);
  putAppointment("19960401", "11.00", "Klausur", 160, 0, 852);  // another object's
  putAppointment("19960409", "08.00", "Klausur");               // the next day's, in the first slot

  const BusyDays busy = readBusyDays(state.engine, state.appointmentStore, 851, "19960401", "19960430");
  const OverviewSource source{state.engine, state.appointmentStore, state.slotLabels, 851};
  // The grid starts on 1 April and holds nine days, so day n of the month sits at index n - 1. The
  // size check below guards that indexing.
  const OverviewGrid grid = buildOverviewGrid(source, dayOfDateText("01.04.1996"), 0, 9, 1, 2);
  ASSERT_EQ(grid.days.size(), 9u);
  for (const auto& c : cases) {
    // The case's sort date is turned into date text first, 19960401 into 01.04.1996, because the
    // views' CalendarDay is built from that form. The calendar namespace has a separate type of
    // the same name.
    const CalendarDay day = dayOfDateText(calendar::CalendarDay::fromSortText(c.day)->dateText());
    EXPECT_EQ(busy.entriesOn(day), c.expected) << c.day << ": " << c.why;
    EXPECT_EQ(grid.days[static_cast<std::size_t>(day.day - 1)].entries, c.expected)
        << c.day << " in the overview: " << c.why;
  }
  // A day without records yields a default DayEntries, so callers need not ask contains first.
  EXPECT_EQ(busy.entriesOn(dayOfDateText("07.04.1996")), DayEntries{}) << "a free day";
  EXPECT_EQ(busy.entriesOn(dayOfDateText("09.04.1996")), (DayEntries{1, false, false}));
}

TEST_F(BusyDaysTest, AKeyWhoseDayIsNoDateIsPassedOver) {
  // As text these dates sort after 19960229 and before 19960301, so the walk meets them inside the
  // span. It has to step over them and still reach 1 March.
  for (const char* day : {"19960230", "19960231"}) {  // a damaged or foreign file
    appointments::AppointmentRecord rec;
    rec.setDateText(day);
    rec.setTimeText("08.00");
    appointments::buildAppointmentKey(rec, 851, 0, 1, appointments::kPriorityNormal);
    put(rec);
  }
  EXPECT_EQ(busy(851, "19960229", "19960301"), (std::vector<int>{19960229, 19960301}));
}

TEST_F(BusyDaysTest, TheCurrentIndexIsSelectedAgain) {
  // Starting from two different indexes matters: a walk that always ended on the same index would
  // pass one round and fail the other.
  for (const int index : {appointments::kPrimaryIndex, appointments::kObjectIndex}) {
    ASSERT_EQ(state.engine.btSelect(state.appointmentStore, index), 1) << index;
    (void)busy(851, "19960201", "19960229");  // the days are checked elsewhere
    EXPECT_EQ(state.engine.currentIndex(state.appointmentStore), index);
  }
}

// The list is handed over directly, without a store. 1 March 1996 directly follows a listed day
// and must not match, and a default BusyDays contains nothing.
TEST(BusyDays, ContainsComparesTheDate) {
  const BusyDays days({19960229, 20000101});
  EXPECT_TRUE(days.contains(dayOfDateText("29.02.1996")));
  EXPECT_TRUE(days.contains(dayOfDateText("01.01.2000")));
  EXPECT_FALSE(days.contains(dayOfDateText("01.03.1996")));
  EXPECT_FALSE(BusyDays().contains(dayOfDateText("01.01.2000")));
}

}  // namespace
}  // namespace orbilo::views
