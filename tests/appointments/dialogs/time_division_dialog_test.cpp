// "Zeitraum": what it shows, its buttons, and what OK stores.
#include "appointments/dialogs/time_division_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "appointments/dayrows/fill_rows.h"
#include "platform/codec/qstring_codec.h"
#include "platform/qt/control_id.h"
#include "records/appointments/alarm_word.h"
#include "records/appointments/record_keys.h"
#include "records/appointments/settings_records.h"
#include "records/fixed/fixed_records.h"
#include "tests/support/app_world.h"

namespace orbilo::appointments {
namespace {

class TimeDivisionDialog : public orbilo::testing::AppWorldTest {
 protected:
  // Each test starts on a new file without a stored division, which the record counts below rely
  // on.
  void SetUp() override { openNewFile(); }
  static QString shown(ZEITRAUM& d, int id) { return platform::control<QLabel>(&d, id)->text(); }
  // The click runs the connected slots before it returns, so a label can be read right after it.
  // With times at 0 nothing is pressed.
  static void click(ZEITRAUM& d, int id, int times = 1) {
    for (int i = 0; i < times; ++i) platform::control<QPushButton>(&d, id)->click();
  }
};

TEST_F(TimeDivisionDialog, NewFileShowsTheInitialTexts) {
  ZEITRAUM dialog(state, nullptr);
  EXPECT_EQ(shown(dialog, 976), "01.00");
  EXPECT_EQ(shown(dialog, 970), "08.00");
  EXPECT_EQ(shown(dialog, 972), "17.00");
  EXPECT_EQ(recordCount(), 0) << "nothing is written before OK";
}

TEST_F(TimeDivisionDialog, RecordThatMakesNoDayIsNotShown) {
  AppointmentRecord rec;
  // A length of 0.00 would never get from 8.00 to 17.00, so the dialog must fall back to its
  // initial 01.00.
  makeTimeDivisionRecord(rec, {"0.00", "8.00", "17.00"});
  put(rec);
  ZEITRAUM dialog(state, nullptr);
  EXPECT_EQ(shown(dialog, 976), "01.00");
}

// The fields show every step in the one clock form of the program.
TEST_F(TimeDivisionDialog, ButtonsShowTheirResultInTheClockForm) {
  ZEITRAUM dialog(state, nullptr);
  click(dialog, 977);
  EXPECT_EQ(shown(dialog, 976), "00.55");
  // This undoes the 977 above and makes the length one hour again, so the 950 that follows moves
  // the start from 08.00 to 07.00.
  click(dialog, 978);
  click(dialog, 950);
  EXPECT_EQ(shown(dialog, 970), "07.00");
  // Seven steps of one hour lead from 17.00 to exactly 24.00; the eighth, below, must leave the
  // label alone.
  click(dialog, 953, 7);
  EXPECT_EQ(shown(dialog, 972), "24.00");
  click(dialog, 953);
  EXPECT_EQ(shown(dialog, 972), "24.00");
}

TEST_F(TimeDivisionDialog, EndStepsStopAtTheStart) {
  // The end lies one slot after the start, so the first 952 brings them together and the second
  // has no room left.
  setDivision("1.00", "8.00", "9.00");
  ZEITRAUM dialog(state, nullptr);
  click(dialog, 952);
  EXPECT_EQ(shown(dialog, 972), "08.00");
  click(dialog, 952);
  EXPECT_EQ(shown(dialog, 972), "08.00");
}

TEST_F(TimeDivisionDialog, SavingTwiceLeavesOneRecordWithTheSecondValues) {
  // The first pass presses no step and stores the initial division; the second builds a new dialog
  // on that record and must replace it, not add another.
  for (int minus : {0, 1}) {
    ZEITRAUM dialog(state, nullptr);
    click(dialog, 977, minus * 6);  // 1.00 -> 0.30 the second time
    platform::control<QPushButton>(&dialog, 250)->click();
  }
  EXPECT_EQ(recordCount(), 1);
  const auto rec = read(std::string(kTimeDivisionKey));
  ASSERT_TRUE(rec);
  // The stored texts pad the hour with a space, as in " 8.00", while the labels show "08.00".
  EXPECT_EQ(timeDivisionTextsOf(*rec), (TimeDivisionTexts{"0.30", " 8.00", "17.00"}));
  EXPECT_EQ(state.slotCount, 20) << "Thema and 08.00 to 17.30 in half hours";
  // Index 0 is Thema and 1 is 08.00, so the first half-hour step shows at index 2.
  EXPECT_EQ(state.slotLabels[2], "08.30");
  EXPECT_GE(state.plannerRows.size(), 30u);
}

TEST_F(TimeDivisionDialog, BackStoresNothing) {
  ZEITRAUM dialog(state, nullptr);
  // Changes the length first, so that there is something for 275 to discard.
  click(dialog, 978);
  platform::control<QPushButton>(&dialog, 275)->click();
  EXPECT_EQ(recordCount(), 0);
  EXPECT_EQ(state.slotCount, 0);
}

// Fixed appointments keep their clock times when the division changes; a
// division without their slots is refused and changes nothing.
TEST_F(TimeDivisionDialog, FixedAppointmentsKeepTheirClockTimes) {
  using Shown = std::vector<std::pair<std::string, std::string>>;  // label, text of the planner's rows
  struct Rule {
    const char* text;
    // Slot 0 is Thema, 1 is 08.00 and 10 is 17.00, so slots 2 to 3 mean 09.00 to 10.00.
    int firstSlot, lastSlot;  // in the division 08.00 .. 17.00 in hours
  };
  // The slot numbers must follow the clock. With a start at 05.00, 09.00 moves from slot 2 to 5.
  // Three presses of 977 make 45-minute slots, 08.00, 08.45, 09.30, which skip 09.00, so that case
  // is refused. With two rules and a start at 07.00, Erste moves to slot 3, where Zweite was, and
  // neither may overwrite the other.
  const struct {
    const char* why;
    std::vector<Rule> rules;
    std::vector<std::pair<int, int>> presses;  // button, times
    Shown shown;                               // empty: refused
  } cases[] = {
      {"the day starts at 05.00",
       {{"Teambesprechung", 2, 3}},
       {{950, 3}},
       {{"09.00", "Teambesprechung"}, {"10.00", "Teambesprechung"}}},
      {"half-hour slots",
       {{"Teambesprechung", 2, 3}},
       {{977, 6}},
       {{"09.00", "Teambesprechung"}, {"09.30", "Teambesprechung"}, {"10.00", "Teambesprechung"}}},
      {"from the topic on",
       {{"Tagesbeginn", 0, 1}},
       {{950, 2}},
       {{"Thema", "Tagesbeginn"},
        {"06.00", "Tagesbeginn"},
        {"07.00", "Tagesbeginn"},
        {"08.00", "Tagesbeginn"}}},
      {"two rules moving onto each other's slots",
       {{"Erste", 2, 2}, {"Zweite", 3, 3}},
       {{950, 1}},
       {{"09.00", "Erste"}, {"10.00", "Zweite"}}},
      {"the day starts after it", {{"Teambesprechung", 2, 3}}, {{951, 2}}, {}},
      {"no slot at its time", {{"Teambesprechung", 2, 3}}, {{977, 3}}, {}},
      {"its end is cut off", {{"Nachmittag", 9, 10}}, {{952, 1}}, {}},
  };
  for (const auto& c : cases) {
    closeFile();
    // The case's index in the array gives each file its own name, z0, z1 and so on, so no case
    // sees the rules of another.
    openNewFile(std::string("z") + std::to_string(&c - cases));
    setDivision(" 1.00", " 8.00", "17.00");
    for (const Rule& r : c.rules)
      putFixed({851, 0x01, "19940101", "19941231", 1, r.firstSlot, r.lastSlot}, r.text,
               AlarmWord::pack(0, 60, 480).raw());
    const auto labelsBefore = state.slotLabels;
    const auto divisionBefore = read(std::string(kTimeDivisionKey));
    const int recordsBefore = recordCount();
    // Drops earlier requests, so the counts below belong to this dialog alone.
    responder.clear();
    {
      ZEITRAUM dialog(state, nullptr);
      for (const auto& [button, times] : c.presses) click(dialog, button, times);
      platform::control<QPushButton>(&dialog, 250)->click();
      EXPECT_EQ(dialog.result() == QDialog::Accepted, !c.shown.empty()) << c.why;
    }
    EXPECT_EQ(recordCount(), recordsBefore) << c.why << ": one record per rule and one division";
    if (c.shown.empty()) {
      ASSERT_EQ(responder.count(), 1u) << c.why;
      // The message must name the first rule. Its second argument is left empty here, so only the
      // first 25 characters are compared.
      EXPECT_TRUE(responder.requests().front().text.startsWith(
          kFixedMisfitMessage.arg(QString::fromLatin1(c.rules.front().text), QString()).left(25)))
          << c.why << ": " << responder.requests().front().text.toStdString();
      EXPECT_EQ(state.slotLabels, labelsBefore) << c.why;
      EXPECT_EQ(timeDivisionTextsOf(*read(std::string(kTimeDivisionKey))),
                timeDivisionTextsOf(*divisionBefore))
          << c.why;
      continue;
    }
    EXPECT_EQ(responder.count(), 0u) << c.why;
    // The date lies within the rules' year, and its weekday is the one their mask 0x01 selects.
    // Only the returned number of rows is read, as plannerRows can hold more.
    const int rows = fillPlannerRows(state, 851, "14.03.1994", false);  // a Monday
    Shown shown;
    for (int r = 0; r < rows; ++r) {
      const auto& row = state.plannerRows[static_cast<std::size_t>(r)];
      shown.emplace_back(row.rowLabel, codec::cp1252ToUtf8(row.rowText));
    }
    EXPECT_EQ(shown, c.shown) << c.why;
    // What the alarm and the catch-up show (the time text) is the time of
    // the first slot, and the alarm word came along.
    for (const auto& listed : alarms::listFixedAppointments(state.access, state.appointmentStore, 851)) {
      // The rule read back carries its new slot number, which must point at its time text in the
      // new labels: with half-hour slots, slot 3 for 09.00.
      const auto rule = fixedRuleOf(listed.rule);
      ASSERT_TRUE(rule) << c.why;
      EXPECT_EQ(listed.rule.timeText(), state.slotLabels[static_cast<std::size_t>(rule->firstSlot)]) << c.why;
      EXPECT_EQ(listed.rule.alarmWord(), AlarmWord::pack(0, 60, 480).raw()) << c.why;
    }
  }
}

}  // namespace
}  // namespace orbilo::appointments
