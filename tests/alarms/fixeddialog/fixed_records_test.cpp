// Fixed appointments found by their whole key, and the collision check.
#include "records/fixed/fixed_records.h"

#include <gtest/gtest.h>

#include "calendar/date_calc.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "tests/support/app_world.h"

namespace orbilo::alarms {
namespace {

using appointments::AppointmentRecord;
using appointments::FixedRule;

// Each test starts on a new file whose day runs from 08.00 to 12.00 in steps of one hour, so slot
// 1 is 08.00, slot 3 is 10.00 and slot 5 is 12.00. The helpers work on the store handle and labels
// in state, so a file must be open and divided before they are called.
class FixedRecords : public orbilo::testing::AppWorldTest {
 protected:
  void SetUp() override {
    openNewFile();
    setDivision(" 1.00", " 8.00", "12.00");  // Thema, 08.00 .. 12.00: slots 0..5
  }
  // The time text follows from the first slot alone: slot 0 gives "Thema", any other slot "08.00".
  // It therefore matches the key only for rules that begin at slot 0 or 1, and both tests here
  // keep to that.
  static AppointmentRecord ruleRecord(const FixedRule& rule, const char* text) {
    AppointmentRecord rec;
    appointments::buildFixedKey(rec, rule);
    rec.setTimeText(rule.firstSlot == 0 ? "Thema" : "08.00");
    EXPECT_TRUE(rec.setText(text));
    return rec;
  }
  // An appointment (slot 0: the topic; note: its note) with its real weekday byte.
  void putDay(int object, const char* sortDay, int slot, bool note = false) {
    std::string text;
    // parse() takes the dotted form, so the sort text is turned round first: "19940307" becomes
    // "07.03.1994".
    calendar::DateCalc::sortTextToText(text, sortDay);
    calendar::DateCalc date;
    AppointmentRecord rec;
    rec.setDateText(sortDay);
    rec.setTimeText(state.slotLabels[static_cast<std::size_t>(slot)]);
    ASSERT_TRUE(rec.setText("belegt"));
    const int weekday = date.parse(text);
    if (note)
      appointments::buildNoteKey(rec, object, weekday, slot, slot == 0 ? 0 : 170);
    else
      appointments::buildAppointmentKey(rec, object, weekday, slot, slot == 0 ? 0 : 160);
    put(rec);
  }
  // Returns 1 when no appointment or note lies in the rule's slots on one of its days, and 0 on a
  // collision.
  int freeFor(const AppointmentRecord& rule, int object) {
    return fixedSlotsFree(state.access, state.appointmentStore, rule, object);
  }
};

// A and B share object, weekday, dates, interval and first slot; only the last slot differs, 0
// against 3. A search by less than the whole key would find A when asked for B, and the second
// write would then replace A instead of adding a record.
TEST_F(FixedRecords, ThemaRulesAreToldApartByAllTheirBytes) {
  const AppointmentRecord a = ruleRecord({851, 0x01, "19940301", "19940331", 1, 0, 0}, "A: nur Thema");
  const AppointmentRecord b = ruleRecord({851, 0x01, "19940301", "19940331", 1, 0, 3}, "B: Thema bis 10.00");
  ASSERT_EQ(writeOrAddFixed(state.access, state.appointmentStore, a), 1);
  AppointmentRecord found;
  EXPECT_FALSE(findFixedRecord(state.access, state.appointmentStore, b, found)) << "B is not A";
  ASSERT_EQ(writeOrAddFixed(state.access, state.appointmentStore, b), 1);
  ASSERT_TRUE(findFixedRecord(state.access, state.appointmentStore, b, found));
  EXPECT_EQ(found.text(), "B: Thema bis 10.00");
  // The alarm word is not part of the key, so b2 must overwrite B and the count must stay at 2.
  AppointmentRecord b2 = b;
  b2.setAlarmWord(0x1234);
  ASSERT_EQ(writeOrAddFixed(state.access, state.appointmentStore, b2), 1);
  ASSERT_TRUE(findFixedRecord(state.access, state.appointmentStore, a, found));
  EXPECT_EQ(found.alarmWord(), 0u) << "the overwrite went to B, not to A";
  EXPECT_EQ(listFixedAppointments(state.access, state.appointmentStore, 851).size(), 2u);
}

TEST_F(FixedRecords, CollisionTable) {
  // Mondays and Wednesdays, every second week from Monday 07.03.1994 to 30.03.1994, slots 1..2.
  const AppointmentRecord rule = ruleRecord({851, 0x05, "19940307", "19940330", 2, 1, 2}, "Regel");
  // In the mask 0x05, bit 0 is Monday and bit 2 is Wednesday. Counted from 07.03., the on-weeks
  // start on 07.03. and 21.03., so 23.03. collides and 14.03. does not. 04.04. is a Monday four
  // weeks on and would fit the rhythm; only the last day, 30.03., keeps it out.
  const struct {
    const char* why;
    int object;
    const char* day;
    int slot;
    bool note;
    bool collides;
  } cases[] = {
      {"Monday of an on-week, slot 1", 851, "19940307", 1, false, true},
      {"Wednesday of an on-week, slot 2", 851, "19940323", 2, false, true},
      {"a note in the slot", 851, "19940321", 2, true, true},
      {"off-week Monday", 851, "19940314", 1, false, false},
      {"Tuesday", 851, "19940308", 1, false, false},
      {"slot 3 is outside", 851, "19940307", 3, false, false},
      {"the topic (slot 0) is outside", 851, "19940307", 0, false, false},
      {"before the first day", 851, "19940228", 1, false, false},
      {"after the last day", 851, "19940404", 1, false, false},
      {"another object", 852, "19940307", 1, false, false},
  };
  for (const auto& c : cases) {
    // A new file per case, named k0, k1 and so on after its place in the table, keeps one case's
    // appointment from colliding in the next.
    closeFile();
    openNewFile(std::string("k") + std::to_string(&c - cases));
    setDivision(" 1.00", " 8.00", "12.00");
    putDay(c.object, c.day, c.slot, c.note);
    EXPECT_EQ(freeFor(rule, 851), c.collides ? 0 : 1) << c.why;
    // The check may walk the store by another index, but callers must find the primary one current
    // again.
    EXPECT_EQ(state.engine.currentIndex(state.appointmentStore), appointments::kPrimaryIndex) << c.why;
  }
}

}  // namespace
}  // namespace orbilo::alarms
