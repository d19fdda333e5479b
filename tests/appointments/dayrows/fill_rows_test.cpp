// fillPlannerRows on a small appointment file: one case per row kind and
// picture, the " / " joining, birthdays after the topic, the all-slots
// option, fixed appointments for one object and for all.

#include "appointments/dayrows/fill_rows.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/codec/qstring_codec.h"
#include "tests/support/app_world.h"

namespace orbilo::testing {
namespace {

using appointments::FixedRule;
constexpr const char* kDay = "31.12.2001";    // a Monday
constexpr const char* kSortDay = "20011231";  // the same day as records store it
constexpr int kBerger = 851;
constexpr int kRoom = 852;
// The expectations look only at the row's alarm flag, so no case depends on this word's value
// beyond its counting as an alarm.
constexpr std::uint32_t kSomeAlarm = 0x0001F000;

// The part of a planner row that the cases compare. The defaulted equality takes in all four
// fields, so a bell left out of an expected row means that none may show.
struct Row {
  std::string label;
  int kind;
  std::string text;    // UTF-8
  bool alarm = false;  // the bell beside the row's own picture
  friend bool operator==(const Row&, const Row&) = default;
  // gtest prints the elements of a mismatched vector through this operator; without it a failure
  // would show raw bytes instead of labels and texts.
  friend std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << "{" << r.label << ", " << r.kind << ", \"" << r.text << "\"" << (r.alarm ? ", alarm" : "")
              << "}";
  }
};

// Mondays of December 2001 and January 2002, slots 09.00 .. 10.00 (2..3).
FixedRule mondayRule(int object) { return FixedRule{object, 0x01, "20011201", "20020131", 1, 2, 3}; }

// One row picture: setup fills a world that already has a file, a division and two named objects,
// and expected lists the rows from top to bottom.
struct Case {
  const char* name;
  std::function<void(AppWorld&)> setup;
  bool allSlots;
  std::vector<Row> expected;
};

// Thema and the ten hours of the division that setDivision() sets without arguments, 11 rows of
// kind 0. Changing that default means changing this list.
std::vector<Row> allSlotsEmpty() {
  std::vector<Row> rows{{"Thema", 0, ""}};
  for (const char* t :
       {"08.00", "09.00", "10.00", "11.00", "12.00", "13.00", "14.00", "15.00", "16.00", "17.00"})
    rows.push_back({t, 0, ""});
  return rows;
}

// The names become part of the gtest names, so they must be unique and hold only letters, digits
// and underscores.
const std::vector<Case> kCases = {
    {"EmptyDayShowsNoRows", [](AppWorld&) {}, false, {}},
    {"EmptyDayWithAllSlotsShowsEverySlotFromThema", [](AppWorld&) {}, true, allSlotsEmpty()},
    {"NormalAppointment",
     [](AppWorld& w) { w.putAppointment(kSortDay, "09.00", "Zahnarzt", 160, 0, kBerger); },
     false,
     {{"09.00", 160, "Zahnarzt"}}},
    {"PrioritiesKeepTheirKinds",
     [](AppWorld& w) {
       w.putAppointment(kSortDay, "08.00", "wichtig", 161, 0, kBerger);
       w.putAppointment(kSortDay, "09.00", "wichtiger", 162, 0, kBerger);
       w.putAppointment(kSortDay, "10.00", "sehr wichtig", 163, 0, kBerger);
     },
     false,
     {{"08.00", 161, "wichtig"}, {"09.00", 162, "wichtiger"}, {"10.00", 163, "sehr wichtig"}}},
    {"AlarmWinsOverVeryImportant",
     [](AppWorld& w) { w.putAppointment(kSortDay, "11.00", "Rückruf", 163, kSomeAlarm, kBerger); },
     false,
     {{"11.00", 1, "Rückruf", true}}},
    {"TopicOfTheDay",
     [](AppWorld& w) { w.putAppointment(kSortDay, "Thema", "Jahresabschluss", 0, 0, kBerger); },
     false,
     {{"Thema", 2, "Jahresabschluss"}}},
    {"NoteOnASlotTakesTheNotePriority",
     [](AppWorld& w) {
       // The two records share slot and object; the last argument makes the second one a note. The
       // row keeps the appointment's text but takes its kind from the note, 172 instead of 160.
       w.putAppointment(kSortDay, "09.00", "Zahnarzt", 160, 0, kBerger);
       w.putAppointment(kSortDay, "09.00", "Unterlagen mitbringen", 172, 0, kBerger, true);
     },
     false,
     {{"09.00", 172, "Zahnarzt"}}},
    {"NoteWithoutPriorityAndNoteOnTheTopic",
     [](AppWorld& w) {
       // A note with no appointment beside it leaves the row text empty and shows only by the
       // kind: 11 on the topic, 10 on a slot.
       w.putAppointment(kSortDay, "Thema", "Notiz zum Thema", 0, 0, kBerger, true);
       w.putAppointment(kSortDay, "12.00", "lose Notiz", 0, 0, kBerger, true);
     },
     false,
     {{"Thema", 11, ""}, {"12.00", 10, ""}}},
    {"FixedAppointmentOfTheObject",
     [](AppWorld& w) { w.putFixed(mondayRule(kBerger), "Teamrunde"); },
     false,
     {{"09.00", 5, "Teamrunde"}, {"10.00", 5, "Teamrunde"}}},
    {"FixedAppointmentsWithAnAlarmShowTheBell",
     [](AppWorld& w) {
       w.putFixed(mondayRule(kBerger), "Teamrunde", kSomeAlarm);
       // Slot numbers count from Thema as 0, so 5..5 is the 12.00 row alone. Rules of object 856
       // show for every object and give kind 7, where the object's own give 5.
       w.putFixed(FixedRule{856, 0x01, "20011201", "20020131", 1, 5, 5}, "Betriebsrat", kSomeAlarm);
       w.putAppointment(kSortDay, "08.00", "Zahnarzt Dr. Kühn", 160, kSomeAlarm, kBerger);
       // This rule has no alarm, so the bell expected at 08.00 comes from the appointment it is
       // joined to.
       w.putFixed(FixedRule{kBerger, 0x01, "20011201", "20020131", 1, 1, 1}, "Frühstück");
     },
     false,
     {{"08.00", 6, "Zahnarzt Dr. Kühn / Frühstück", true},
      {"09.00", 5, "Teamrunde", true},
      {"10.00", 5, "Teamrunde", true},
      {"12.00", 7, "Betriebsrat", true}}},
    {"LongTextAndFixedAreJoined",
     [](AppWorld& w) {
       // At 17 characters the text is long enough to stay, so 09.00 joins both as kind 6. At 10.00
       // there is only the rule, hence plain kind 5.
       w.putAppointment(kSortDay, "09.00", "Zahnarzt Dr. Kühn", 160, 0, kBerger);
       w.putFixed(mondayRule(kBerger), "Teamrunde");
     },
     false,
     {{"09.00", 6, "Zahnarzt Dr. Kühn / Teamrunde"}, {"10.00", 5, "Teamrunde"}}},
    {"ShortTextGivesWayToTheFixedAppointment",
     [](AppWorld& w) {
       // At this length the stored text is dropped and the row looks as if only the rule existed,
       // kind 5 instead of 6.
       w.putAppointment(kSortDay, "09.00", "Zahnarzt", 160, 0, kBerger);  // exactly 8 characters
       w.putFixed(mondayRule(kBerger), "Teamrunde");
     },
     false,
     {{"09.00", 5, "Teamrunde"}, {"10.00", 5, "Teamrunde"}}},
    {"FixedAppointmentForAllObjects",
     [](AppWorld& w) {
       // Kind 7 replaces the priority 161 at 10.00, and the object's own text stands before the
       // one for all.
       w.putAppointment(kSortDay, "10.00", "Besprechung Vertrieb", 161, 0, kBerger);
       w.putFixed(mondayRule(856), "Betriebsversammlung");
     },
     false,
     {{"09.00", 7, "Betriebsversammlung"}, {"10.00", 7, "Besprechung Vertrieb / Betriebsversammlung"}}},
    {"ObjectAndAllObjectsFixedBothJoin",
     [](AppWorld& w) {
       // Where both rules meet, the object's own text comes first and the kind is 7, not 5.
       w.putFixed(mondayRule(kBerger), "Teamrunde Nord");
       w.putFixed(mondayRule(856), "Alle");
     },
     false,
     {{"09.00", 7, "Teamrunde Nord / Alle"}, {"10.00", 7, "Teamrunde Nord / Alle"}}},
    {"OtherObjectsAreNotShown",
     [](AppWorld& w) {
       // Slot, rule and topic are all filled for the room while the rows are asked for kBerger, so
       // each of the three sources must filter by object.
       w.putAppointment(kSortDay, "09.00", "Raum belegt", 160, 0, kRoom);
       w.putFixed(mondayRule(kRoom), "Reinigung");
       w.putAppointment(kSortDay, "Thema", "Umbau", 0, 0, kRoom);
     },
     false,
     {}},
    {"FixedAppointmentOffItsWeekdayIsNotShown",
     [](AppWorld& w) {
       // Only the weekday bit differs from mondayRule: dates and slots would fit, so the empty
       // result rests on the weekday alone.
       w.putFixed(FixedRule{kBerger, 0x02, "20011201", "20020131", 1, 2, 3}, "Dienstags");
     },
     false,
     {}},
    {"BirthdaysComeAfterTheTopicInNameOrder",
     [](AppWorld& w) {
       w.openNewAddressFile();
       // Entered against name order, so the expected order shows that the rows are sorted. The
       // birth year plays no part, and the 01.01. entry must stay out.
       w.putAddress("Zander, Eva", "31.12.1970");
       w.putAddress("Berger, Anna", "31.12.1961");
       w.putAddress("Neujahr, Nils", "01.01.1980");
       w.putAppointment(kSortDay, "Thema", "Silvester", 0, 0, kBerger);
       w.putAppointment(kSortDay, "08.00", "Frühdienst", 160, 0, kBerger);
     },
     false,
     {{"Thema", 2, "Silvester"},
      {"", 3, "Berger, Anna"},
      {"", 3, "Zander, Eva"},
      {"08.00", 160, "Frühdienst"}}},
    {"BirthdaysLeadWhenThereIsNoTopic",
     [](AppWorld& w) {
       w.openNewAddressFile();
       w.putAddress("Berger, Anna", "31.12.1961");
     },
     false,
     {{"", 3, "Berger, Anna"}}},
    {"MoreThanTenBirthdaysAllGetARow",
     [](AppWorld& w) {
       w.openNewAddressFile();
       // Gives "Gast A" to "Gast Y", all born on the day shown.
       for (int i = 0; i < 25; ++i) w.putAddress("Gast " + std::string(1, char('A' + i)), "31.12.1990");
     },
     false,
     [] {
       std::vector<Row> rows;
       rows.reserve(25);
       for (int i = 0; i < 25; ++i) rows.push_back({"", 3, "Gast " + std::string(1, char('A' + i))});
       return rows;
     }()},
};

class FillRows : public ::testing::TestWithParam<Case> {};

// Each case gets its own world. File and division have to be there before the call, since without
// either one it returns 0 rows.
TEST_P(FillRows, RowsAreAsExpected) {
  AppWorld world;
  world.openNewFile();
  world.setDivision();
  world.nameObject(kBerger, "Dr. Berger");
  world.nameObject(kRoom, "Raum 2");
  GetParam().setup(world);

  const int count = appointments::fillPlannerRows(world.state, kBerger, kDay, GetParam().allSlots);
  std::vector<Row> rows;
  for (int r = 0; r < count; ++r) {
    const shell::PlannerRow& row = world.state.plannerRows[static_cast<std::size_t>(r)];
    // Row texts are held in code page 1252 and the expected ones in UTF-8; uncoverted, texts such
    // as "Rückruf" would never match.
    rows.push_back({row.rowLabel, row.rowKind, codec::cp1252ToUtf8(row.rowText), row.rowAlarm});
  }
  EXPECT_EQ(rows, GetParam().expected);
  EXPECT_EQ(world.state.plannerRowCount, count);
  EXPECT_EQ(world.responder.count(), 0u) << "no message while filling rows";
}

INSTANTIATE_TEST_SUITE_P(Cases, FillRows, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Adds one precondition at a time. All slots are asked for, so a 0 can't simply mean an empty day,
// and the last call shows the same world giving Thema plus ten hours, 11 rows.
TEST(FillRowsWithout, FileOrDivisionOrValidDateGivesNoRows) {
  AppWorld world;
  EXPECT_EQ(appointments::fillPlannerRows(world.state, kBerger, kDay, true), 0) << "no file";
  world.openNewFile();
  EXPECT_EQ(appointments::fillPlannerRows(world.state, kBerger, kDay, true), 0) << "no division";
  world.setDivision();
  EXPECT_EQ(appointments::fillPlannerRows(world.state, kBerger, "30.02.2002", true), 0) << "bad date";
  EXPECT_EQ(appointments::fillPlannerRows(world.state, kBerger, kDay, true), 11);
}

// 31.04. is accepted as a date and is the 1st of May: its rows are that
// day's, birthdays included.
TEST(FillRowsDate, ThirtyFirstOfAprilShowsTheFirstOfMay) {
  AppWorld world;
  world.openNewFile();
  world.openNewAddressFile();
  world.setDivision();
  world.putAppointment("20020501", "09.00", "am 1. Mai", 160, 0, kBerger);
  world.putAddress("Mai, Maria", "01.05.1970");
  // Both spellings run on the same world, so the second pass also shows that a refill replaces the
  // earlier rows: the count is 2 again, not 4.
  for (const char* day : {"31.04.2002", "01.05.2002"}) {
    // Stops the test on a wrong count, before rows 0 and 1 are indexed.
    ASSERT_EQ(appointments::fillPlannerRows(world.state, kBerger, day, false), 2) << day;
    EXPECT_EQ(world.state.plannerRows[0].rowText, "Mai, Maria") << day;
    EXPECT_EQ(world.state.plannerRows[1].rowText, "am 1. Mai") << day;
  }
}

}  // namespace
}  // namespace orbilo::testing
