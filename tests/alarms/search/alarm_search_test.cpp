// The two alarm searches on small appointment files, with the moment given
// by the test.
#include "alarms/search/alarm_search.h"

#include <gtest/gtest.h>

#include "records/appointments/appointment_store.h"
#include "tests/alarms/search/alarm_file.h"

namespace orbilo::alarms {
namespace {

using appointments::AlarmWord;
using appointments::AppointmentRecord;
using appointments::FixedRule;
using calendar::LocalDateTime;
using testing::AlarmFile;
using testing::LineSink;

// Takes the day first, as dates are written here, while the struct wants the year first. The casts
// are needed because braces allow no narrowing from int.
LocalDateTime at(int day, int month, int year, int hour, int minute) {
  return {static_cast<std::int16_t>(year), static_cast<std::int16_t>(month),  static_cast<std::int16_t>(day),
          static_cast<std::int16_t>(hour), static_cast<std::int16_t>(minute), 3};
}

// An alarm is due at the start plus one or more whole intervals, on each day from the days before
// up to the appointment's day, and on that last day no later than its time. With start 480 and
// interval 60 the first step is 540, or 09.00. The start itself rings only when it is also the
// appointment's own time, as in the 08.00 rows. For a topic on its own day the steps run on, so
// 23.00 is due as the fifteenth.
TEST(DatedSearch, DueMomentsTable) {
  const AlarmWord hourlyFrom8 = AlarmWord::pack(0, 60, 480);
  const struct {
    const char* day;  // the appointment's day
    const char* label;
    AlarmWord word;
    LocalDateTime now;
    bool due;
  } cases[] = {
      // 10.00 today, from 08.00 every hour.
      {"19940315", "10.00", hourlyFrom8, at(15, 3, 1994, 9, 0), true},
      {"19940315", "10.00", hourlyFrom8, at(15, 3, 1994, 10, 0), true},
      {"19940315", "10.00", hourlyFrom8, at(15, 3, 1994, 8, 0), false},   // the start itself
      {"19940315", "10.00", hourlyFrom8, at(15, 3, 1994, 8, 30), false},  // between two steps
      {"19940315", "10.00", hourlyFrom8, at(15, 3, 1994, 11, 0), false},  // has begun
      // Two days ahead with 2 days before: each of the three days.
      {"19940317", "10.00", AlarmWord::pack(2, 60, 480), at(15, 3, 1994, 9, 0), true},
      {"19940317", "10.00", AlarmWord::pack(2, 60, 480), at(16, 3, 1994, 10, 0), true},
      {"19940317", "10.00", AlarmWord::pack(2, 60, 480), at(17, 3, 1994, 9, 0), true},
      {"19940317", "10.00", AlarmWord::pack(1, 60, 480), at(15, 3, 1994, 9, 0), false},
      {"19940317", "10.00", AlarmWord::pack(1, 60, 480), at(16, 3, 1994, 9, 0), true},
      // Across the year end.
      {"19950102", "10.00", AlarmWord::pack(3, 60, 480), at(30, 12, 1994, 9, 0), true},
      {"19950102", "10.00", AlarmWord::pack(3, 60, 480), at(29, 12, 1994, 9, 0), false},
      // More than seven days ahead is beyond the walk.
      {"19940324", "10.00", AlarmWord::pack(7, 60, 480), at(16, 3, 1994, 9, 0), false},
      // An interval of 0 in a damaged word is never due (and ends).
      {"19940315", "10.00", AlarmWord::pack(0, 0, 480), at(15, 3, 1994, 9, 0), false},
      // "Jeden Tag ab" at the appointment's own slot rings at its time.
      {"19940315", "08.00", AlarmWord::pack(0, 5, 480), at(15, 3, 1994, 8, 0), true},
      {"19940316", "08.00", AlarmWord::pack(1, 60, 480), at(15, 3, 1994, 8, 0), true},
      {"19940315", "08.00", AlarmWord::pack(0, 5, 480), at(15, 3, 1994, 8, 5), false},
      // A topic has not begun before the end of its day.
      {"19940315", "Thema", hourlyFrom8, at(15, 3, 1994, 9, 0), true},
      {"19940315", "Thema", hourlyFrom8, at(15, 3, 1994, 23, 0), true},
      {"19940316", "Thema", AlarmWord::pack(1, 60, 480), at(15, 3, 1994, 14, 0), true},
  };
  for (const auto& c : cases) {
    // A new file per case, so no other record can be the one that is due.
    AlarmFile file;
    file.putDated(c.day, c.label, "Besprechung", c.word);
    EXPECT_EQ(file.testDated(c.now), c.due ? 1 : 0)
        << c.day << " " << c.label << " word " << c.word.raw() << " at " << c.now.day << "." << c.now.month
        << "." << c.now.year << " " << c.now.hour << ":" << c.now.minute;
    // The fill must agree with the test: one line where an alarm is due, none elsewhere.
    EXPECT_EQ(file.fill(c.now).size(), c.due ? 1u : 0u) << c.day << " " << c.label;
  }
}

// "Besprechung" is the beginning of a longer line already in the list, and the empty text is the
// beginning of both. A comparison by prefix would take them for duplicates and drop them; only an
// equal whole line may be skipped.
TEST(DatedSearch, FillWritesEachLineOnceAndKeepsPrefixTexts) {
  AlarmFile file;
  const AlarmWord word = AlarmWord::pack(0, 60, 480);
  file.putDated("19940315", "10.00", "Besprechung mit M\xFCller", word, 851);
  // The three 10.00 appointments need different objects, because day, object and time make up the
  // key and a repeated key would overwrite the record before it.
  file.putDated("19940315", "10.00", "Besprechung", word, 852);
  file.putDated("19940315", "10.00", "", word, 853);
  file.putDated("19940315", "Thema", "Messe", word, 851);
  LineSink sink;
  auto search = file.search();
  // The second pass finds the same four appointments and must add nothing, yet still report 1 and
  // signal.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(search.findDueAlarms(&sink, SearchMode::Fill, at(15, 3, 1994, 9, 0)), 1);
  // In key order: object 851's 10.00 and topic, then 852, then 853.
  EXPECT_EQ(sink.lines,
            (std::vector<std::string>{
                "15.03.1994   Di   10.00   Besprechung mit M\xFCller", "15.03.1994   Di   Thema   Messe",
                "15.03.1994   Di   10.00   Besprechung", "15.03.1994   Di   10.00   "}));
  EXPECT_EQ(sink.now, "9.00");
  EXPECT_EQ(sink.clears, 1) << "only the first fill empties the list";
  EXPECT_EQ(sink.signals, 2) << "every fill that built a line beeps";
  EXPECT_FALSE(file.flags.clearAlarmListFirst);
}

// The timer asks in this mode with no sink at all. The flag has to survive the question, or the
// fill that follows would add to old lines instead of emptying the list first.
TEST(DatedSearch, TestModeTouchesNoListAndKeepsTheFlag) {
  AlarmFile file;
  file.putDated("19940315", "10.00", "Zahnarzt", AlarmWord::pack(0, 60, 480));
  EXPECT_EQ(file.testDated(at(15, 3, 1994, 9, 0)), 1);
  EXPECT_TRUE(file.flags.clearAlarmListFirst);
}

// In key order "19940230..." comes first, then the real appointment of 01.03., then "880". The
// walk must pass over the first and end at the last.
TEST(DatedSearch, StopsAtTheFirstKeyThatIsNoDatedKey) {
  AlarmFile file;
  // An object name as an old file may hold it: a stale date and alarm word.
  AppointmentRecord name;
  // The date and alarm word would make this name look like an appointment on 15.03. if the walk
  // judged by the fields and not by the key.
  name.setPrimaryKey("880");
  name.setDateText("19940315");
  name.setTimeText("10.00");
  ASSERT_TRUE(name.setText("Buero"));
  name.setAlarmWord(AlarmWord::pack(7, 60, 480).raw());
  // Written raw, so that the stale fields reach the file as they stand.
  file.putRaw(name);
  // A dated key whose day is no date is passed over; the walk goes on.
  AppointmentRecord bad;
  bad.setPrimaryKey("19940230085110.00");
  bad.setTimeText("10.00");
  ASSERT_TRUE(bad.setText("30. Februar"));
  bad.setAlarmWord(AlarmWord::pack(7, 60, 480).raw());
  file.putRaw(bad);
  file.putDated("19940301", "10.00", "Echt", AlarmWord::pack(0, 60, 480));

  EXPECT_TRUE(file.fill(at(1, 3, 1994, 9, 0)) == std::vector<std::string>{"01.03.1994   Di   10.00   Echt"});
  // The catch-up from 01.02. to 15.03. covers the stale date of the object name, so here a walk
  // that ran past the dated keys would add a second line.
  LineSink sink;
  auto search = file.search();
  (void)search.findDueAlarms(&sink, SearchMode::CatchUp, at(15, 3, 1994, 9, 0),
                             "19940201");  // always 1; lines count
  EXPECT_EQ(sink.lines, std::vector<std::string>{"01.03.1994   Di   10.00   Echt"});
}

// The inner search starts from within addLine(), while the outer one stands on a record. If it
// moved the position in the same store, the outer walk could lose its place and miss "Zweiter".
TEST(DatedSearch, ASearchInsideASearchDoesNothingAndTheIndexIsRestored) {
  AlarmFile file;
  const AlarmWord word = AlarmWord::pack(0, 60, 480);
  file.putDated("19940315", "10.00", "Erster", word, 851);
  file.putDated("19940315", "10.00", "Zweiter", word, 852);
  // A message box shown from within the walk lets the next tick in.
  struct TickingSink : LineSink {
    AlarmFile* file = nullptr;
    // -1 means that no line was ever added; the inner search itself returns 0 or 1.
    int inner = -1;
    void addLine(const std::string& line) override {
      LineSink::addLine(line);
      // testDated() makes a search object of its own, but with the same flags, and these tell it
      // that a walk is running.
      inner = file->testDated(at(15, 3, 1994, 9, 0));
    }
  } sink;
  sink.file = &file;
  // An index other than the primary one is chosen beforehand, since otherwise a search that failed
  // to restore it would go unnoticed.
  ASSERT_EQ(file.access.select(file.handle, appointments::kObjectIndex), 1);
  auto search = file.search();
  EXPECT_EQ(search.findDueAlarms(&sink, SearchMode::Fill, at(15, 3, 1994, 9, 0)), 1);
  // The appointment is due at this very moment, so a search that really ran would have returned 1.
  EXPECT_EQ(sink.inner, 0) << "the inner search was skipped";
  EXPECT_EQ(sink.lines.size(), 2u) << "the outer walk went on";
  EXPECT_EQ(file.engine.currentIndex(file.handle), appointments::kObjectIndex);
  EXPECT_FALSE(file.flags.running);
}

// Fixed appointments: the look-ahead over the days before.
TEST(FixedSearch, LookAheadTable) {
  const AlarmWord oneDay = AlarmWord::pack(1, 60, 480);
  const struct {
    const char* why;
    // Object, weekday mask, first day, last day, interval in weeks, first slot, last slot. In the
    // mask bit 0 is Monday and bit 6 is Sunday, so 0x02 is Tuesday, 0x41 is Monday with Sunday and
    // 0x7F is the whole week. Weeks run from Monday to Sunday: for every second week from 07.03.,
    // Sunday 13.03. is still in an on-week, 20.03. is in an off-week and Monday 21.03. is on
    // again. That is why Saturday 19.03. with two days before passes over the Sunday and announces
    // the Monday.
    FixedRule rule;
    const char* timeText;
    AlarmWord word;
    LocalDateTime now;
    const char* line;  // nullptr: nothing due
  } cases[] = {
      {"Mondays, Sunday before",
       {851, 0x01, "19940228", "19941231", 1, 3, 3},
       "10.00",
       oneDay,
       at(13, 3, 1994, 9, 0),
       "14.03.1994   Mo   10.00   Termin"},
      {"Mondays, Saturday",
       {851, 0x01, "19940228", "19941231", 1, 3, 3},
       "10.00",
       oneDay,
       at(12, 3, 1994, 9, 0),
       nullptr},
      {"first day that Monday, warned the Sunday before",
       {851, 0x01, "19940314", "19941231", 1, 3, 3},
       "10.00",
       oneDay,
       at(13, 3, 1994, 9, 0),
       "14.03.1994   Mo   10.00   Termin"},
      {"Tuesdays from a Tuesday, warned the Monday before",
       {851, 0x02, "19940315", "19941231", 1, 3, 3},
       "10.00",
       oneDay,
       at(14, 3, 1994, 9, 0),
       "15.03.1994   Di   10.00   Termin"},
      {"Tuesdays from a Tuesday, two days before is beyond one day before",
       {851, 0x02, "19940315", "19941231", 1, 3, 3},
       "10.00",
       oneDay,
       at(13, 3, 1994, 9, 0),
       nullptr},
      {"ended the day before",
       {851, 0x7F, "19940301", "19940313", 1, 3, 3},
       "10.00",
       oneDay,
       at(14, 3, 1994, 9, 0),
       nullptr},
      {"start at its own first slot",
       {851, 0x01, "19940101", "19941231", 1, 1, 1},
       "08.00",
       AlarmWord::pack(0, 5, 480),
       at(14, 3, 1994, 8, 0),
       "14.03.1994   Mo   08.00   Termin"},
      {"Sundays, Saturday before",
       {851, 0x40, "19940101", "19941231", 1, 3, 3},
       "10.00",
       oneDay,
       at(12, 3, 1994, 9, 0),
       "13.03.1994   So   10.00   Termin"},
      {"Sundays, Sunday",
       {851, 0x40, "19940101", "19941231", 1, 3, 3},
       "10.00",
       oneDay,
       at(13, 3, 1994, 9, 0),
       "13.03.1994   So   10.00   Termin"},
      {"every 2nd Monday, off-week Sunday",
       {851, 0x01, "19940307", "19941231", 2, 3, 3},
       "10.00",
       oneDay,
       at(13, 3, 1994, 9, 0),
       nullptr},
      {"every 2nd Monday, Sunday before",
       {851, 0x01, "19940307", "19941231", 2, 3, 3},
       "10.00",
       oneDay,
       at(20, 3, 1994, 9, 0),
       "21.03.1994   Mo   10.00   Termin"},
      {"Mondays ending on a Saturday",
       {851, 0x01, "19940307", "19940312", 1, 3, 3},
       "10.00",
       AlarmWord::pack(2, 60, 480),
       at(12, 3, 1994, 9, 0),
       nullptr},
      {"Sun+Mon every 2nd week, Sunday off",
       {851, 0x41, "19940307", "19941231", 2, 3, 3},
       "10.00",
       AlarmWord::pack(2, 60, 480),
       at(19, 3, 1994, 9, 0),
       "21.03.1994   Mo   10.00   Termin"},
      {"Sun+Mon every 2nd week, Sunday on",
       {851, 0x41, "19940307", "19941231", 2, 3, 3},
       "10.00",
       AlarmWord::pack(2, 60, 480),
       at(12, 3, 1994, 9, 0),
       "13.03.1994   So   10.00   Termin"},
      {"first slot Thema",
       {851, 0x01, "19940101", "19941231", 1, 0, 2},
       "Thema",
       AlarmWord::pack(0, 60, 480),
       at(14, 3, 1994, 9, 0),
       "14.03.1994   Mo   Thema   Termin"},
      {"begun",
       {851, 0x01, "19940101", "19941231", 1, 3, 3},
       "10.00",
       AlarmWord::pack(0, 60, 480),
       at(14, 3, 1994, 11, 0),
       nullptr},
      {"between two steps",
       {851, 0x01, "19940101", "19941231", 1, 3, 3},
       "10.00",
       AlarmWord::pack(0, 60, 480),
       at(14, 3, 1994, 9, 30),
       nullptr},
      {"interval 0",
       {851, 0x01, "19940101", "19941231", 1, 3, 3},
       "10.00",
       AlarmWord::pack(0, 0, 480),
       at(14, 3, 1994, 9, 0),
       nullptr},
      {"for all objects",
       {856, 0x01, "19940101", "19941231", 1, 3, 3},
       "10.00",
       AlarmWord::pack(0, 60, 480),
       at(14, 3, 1994, 10, 0),
       "14.03.1994   Mo   10.00   Termin"},
  };
  for (const auto& c : cases) {
    AlarmFile file;
    file.putFixed(c.rule, c.timeText, "Termin", c.word);
    // A second rule applies on every day in the table but has an empty alarm word. It must never
    // count as due or add a line, whatever the first rule does.
    file.putFixed({852, 0x7F, "19940101", "19941231", 1, 3, 3}, "10.00", "ohne Alarm", AlarmWord());
    // The test runs before the fill and leaves the flags as they were, so both start from the same
    // state.
    EXPECT_EQ(file.testFixed(c.now), c.line ? 1 : 0) << c.why;
    const auto lines = file.fill(c.now);
    if (c.line) {
      // Comparing the whole list also shows that one rule gives a single line, even where several
      // days ahead are looked at.
      EXPECT_EQ(lines, std::vector<std::string>{c.line}) << c.why;
    } else {
      EXPECT_TRUE(lines.empty()) << c.why << ": " << (lines.empty() ? "" : lines.front());
    }
  }
}

}  // namespace
}  // namespace orbilo::alarms
