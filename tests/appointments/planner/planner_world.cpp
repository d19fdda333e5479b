/*
 * Sets up real appointment and address files in a fresh directory and fills them with records for
 * the planner tests. The constructor links the clock, the scripted answers and a private settings
 * block to one program state; the helpers then write through that state's record access. A file
 * must be created before records go into it, and the time division must be set before entries that
 * look up their slot by label. The helpers check with ASSERT, which leaves only the helper itself,
 * so a test that goes on after a failed one works with an incomplete world.
 */
#include "tests/appointments/planner/planner_world.h"

#include <gtest/gtest.h>

#include "addresses/records/address_store.h"
#include "appointments/dialogs/slot_labels.h"
#include "appointments/records/appointment_store.h"
#include "appointments/records/settings_records.h"
#include "tests/support/sandbox.h"

namespace orbilo::testing {

namespace {

// An unreadable date gives a negative parse result, which is reported with the date but does not
// stop the caller. The text is copied out because calc ends with this call.
std::string sortTextOf(const std::string& date) {
  calendar::DateCalc calc;
  EXPECT_GE(calc.parse(date), 0) << date;
  return std::string(calc.sortTextView());
}

// parse returns the weekday itself, counted from Monday as 0, so 31.12.2001 gives 0.
int weekdayOf(const std::string& date) {
  calendar::DateCalc calc;
  return calc.parse(date);
}

}  // namespace

PlannerWorld::PlannerWorld(calendar::LocalDateTime now)
    : clock(now), platform(), state(clock, platform), directory(freshDirectory("planner")) {
  platform.messageBoxes().setResponder(&answers);
  // A settings block of its own, so no test sees the marks another saved.
  state.setSettingsHost(std::make_unique<shell::FileSettingsHost>((directory / "orbilo.settings").string()));
  // Read before the change below, since the working directory belongs to the whole process and the
  // destructor has to put it back.
  previousDirectory_ = std::filesystem::current_path();
  std::filesystem::current_path(directory);
}

PlannerWorld::~PlannerWorld() {
  // A handle above 0 means the file was opened. Both are closed here, while the engine in state
  // still exists.
  if (state.appointmentStore > 0) (void)state.engine.btClose(state.appointmentStore);
  if (state.addressStore > 0) (void)state.engine.btClose(state.addressStore);
  // answers is declared after platform and so destroyed before it; without this, platform would
  // keep a pointer to a dead responder for a moment.
  platform.messageBoxes().setResponder(nullptr);
  std::filesystem::current_path(previousDirectory_);
}

void PlannerWorld::createAppointmentFile(const std::string& name) {
  const std::string base = (directory / name).string();
  ASSERT_EQ(appointments::createAppointmentStore(state.engine, base), 1);
  state.appointmentStore = state.access.recOpen(base);
  ASSERT_GT(state.appointmentStore, 0);
}

// An existing record with the same primary key is replaced, not doubled. The state's probeRecord
// serves as the scratch buffer for the old one.
void PlannerWorld::save(appointments::AppointmentRecord& rec) {
  ASSERT_EQ(appointments::writeOrAdd(state.access, state.appointmentStore, rec, state.probeRecord), 1);
}

void PlannerWorld::setTimeDivision(const std::string& length, const std::string& start,
                                   const std::string& end) {
  appointments::AppointmentRecord rec;
  appointments::makeTimeDivisionRecord(rec, {length, start, end});
  save(rec);
  const auto labels = appointments::slotLabelsFromTexts({length, start, end});
  ASSERT_TRUE(labels.has_value());
  // The labels must match the record just written, because addAppointment and addNote find their
  // slot index in them. With the defaults Thema is slot 0 and 09.00 is slot 2.
  state.setSlotLabels(*labels);
}

void PlannerWorld::nameObject(int code, const std::string& name) {
  appointments::AppointmentRecord rec;
  // Object 851 gets key "880" and 855 gets "884"; codes outside that range yield an empty key.
  rec.setPrimaryKey(appointments::objectNameKey(code));
  ASSERT_TRUE(rec.setTextUtf8(name));
  save(rec);
}

void PlannerWorld::addAppointment(const std::string& date, int object, const std::string& label,
                                  const std::string& text, int priority, std::uint32_t alarm) {
  appointments::AppointmentRecord rec;
  rec.setDateText(sortTextOf(date));
  rec.setTimeText(label);
  ASSERT_TRUE(rec.setTextUtf8(text));
  rec.setAlarmWord(alarm);
  const int slot = appointments::slotIndexOf(state.slotLabels, label);
  // Comes after the date and label are set, as the builder takes both from the record: "20011231"
  // with object 851 and "09.00" becomes "20011231085109.00".
  appointments::buildAppointmentKey(rec, object, weekdayOf(date), slot, priority);
  save(rec);
}

void PlannerWorld::addTopic(const std::string& date, int object, const std::string& text) {
  appointments::AppointmentRecord rec;
  rec.setDateText(sortTextOf(date));
  rec.setTimeText(appointments::kTopicLabel);
  ASSERT_TRUE(rec.setTextUtf8(text));
  // A topic sits in slot 0 with priority 0. Its key holds only day, object and label, so a second
  // topic for the same object and day replaces the first.
  appointments::buildAppointmentKey(rec, object, weekdayOf(date), 0, 0);
  save(rec);
}

void PlannerWorld::addNote(const std::string& date, int object, const std::string& label,
                           const std::string& text, int priority) {
  appointments::AppointmentRecord rec;
  rec.setDateText(sortTextOf(date));
  rec.setTimeText(label);
  ASSERT_TRUE(rec.setTextUtf8(text));
  const int slot = appointments::slotIndexOf(state.slotLabels, label);
  // The note's key ends in N, so it can stand beside an appointment of the same slot. The priority
  // is passed on as given, without adding kNotePriorityOffset.
  appointments::buildNoteKey(rec, object, weekdayOf(date), slot, priority);
  save(rec);
}

void PlannerWorld::addFixed(const appointments::FixedRule& rule, const std::string& text) {
  appointments::AppointmentRecord rec;
  appointments::buildFixedKey(rec, rule);
  // at() throws when the rule's first slot has no label, for instance when no time division was
  // set.
  rec.setTimeText(state.slotLabels.at(static_cast<std::size_t>(rule.firstSlot)));
  ASSERT_TRUE(rec.setTextUtf8(text));
  save(rec);
}

void PlannerWorld::createAddressFile() {
  const std::string base = (directory / "adressen").string();
  ASSERT_EQ(addresses::createAddressStore(state.engine, base), 1);
  state.addressStore = state.access.recOpen(base);
  ASSERT_GT(state.addressStore, 0);
}

void PlannerWorld::addAddress(const std::string& name, const std::string& birthday) {
  addresses::AddressRecord rec;
  ASSERT_TRUE(rec.setUtf8(addresses::AddressRecord::kName, name));
  ASSERT_TRUE(rec.set(addresses::AddressRecord::kBirthday, birthday));
  // Must follow the setting of the birthday, from which the key is made.
  rec.updateBirthdayKey();
  ASSERT_EQ(state.access.recSave(state.addressStore, rec.data()), 1);
}

bool PlannerWorld::hasRecord(const std::string& key) {
  appointments::AppointmentRecord probe;
  // recRead looks up by the index selected here, and the probe carries only a primary key. The
  // call also moves the state's current index and record.
  probe.setPrimaryKey(key);
  (void)state.access.select(state.appointmentStore, 0);
  return state.access.recRead(state.appointmentStore, probe.data()) == 1;
}

}  // namespace orbilo::testing
