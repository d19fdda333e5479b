#include "appointments/dayrows/fill_rows.h"

#include <string>

#include "appointments/dayrows/fixed_lookup.h"
#include "appstate/app_state.h"
#include "records/addresses/address_store.h"
#include "records/appointments/record_keys.h"

namespace orbilo::appointments {

namespace {

// A text of more than this many characters keeps its place when a fixed
// appointment joins it; a shorter one gives way to the fixed appointment.
constexpr std::size_t kJoinAbove = 8;
constexpr std::string_view kJoiner = " / ";

shell::PlannerRow& rowAt(shell::AppState& state, int r) {
  const auto index = static_cast<std::size_t>(r);
  if (index >= state.plannerRows.size()) state.plannerRows.resize(index + 1);
  return state.plannerRows[index];
}

void addFixedText(shell::PlannerRow& row, const std::string& fixedText, std::uint16_t joinedKind,
                  std::uint16_t aloneKind) {
  if (row.rowText.size() > kJoinAbove) {
    row.rowText += kJoiner;
    row.rowText += fixedText;
    row.rowKind = joinedKind;
  } else {
    row.rowText = fixedText;
    row.rowKind = aloneKind;
  }
}

// Rows for everyone born on this day; returns the next free row.
int addBirthdays(shell::AppState& state, int r, int year, int month, int day) {
  if (state.addressStore <= 0) return r;
  for (std::string& name :
       addresses::birthdaysOn(state.access, state.addressStore, state.currentAddress, year, month, day)) {
    shell::PlannerRow& row = rowAt(state, r++);
    row = shell::PlannerRow{};
    row.rowText = std::move(name);
    row.rowKind = shell::kRowBirthday;
  }
  return r;
}

bool readByKey(shell::AppState& state, const std::string& key) {
  state.workRecord.setPrimaryKey(key);
  return state.access.recRead(state.appointmentStore, state.workRecord.data()) == 1;
}

// The kind of a slot's appointment or topic that was just read.
std::uint16_t appointmentKind(const AppointmentRecord& rec, int slot) {
  if (rec.alarmWord() != 0) return shell::kRowAlarm;
  if (rec.priorityByte() != 0) return static_cast<std::uint16_t>(rec.priorityByte());
  return slot == 0 ? shell::kRowTopic : shell::kRowPriority0;
}

void fillSlot(shell::AppState& state, shell::PlannerRow& row, const std::string& prefix,
              std::string_view dateText, int objectCode, int slot) {
  const std::string& label = state.slotLabels[static_cast<std::size_t>(slot)];
  row = shell::PlannerRow{};
  row.rowLabel = label;

  (void)state.access.select(state.appointmentStore, 0);  // every file of this kind has the index
  if (readByKey(state, prefix + label)) {
    row.rowText = state.workRecord.text();
    row.rowKind = appointmentKind(state.workRecord, slot);
    row.rowAlarm = state.workRecord.alarmWord() != 0;
  }
  if (fixedAppointmentOn(state, dateText, objectCode, slot)) {
    addFixedText(row, state.workRecord.text(), shell::kRowFixedAndNormal, shell::kRowFixed);
    row.rowAlarm = row.rowAlarm || state.workRecord.alarmWord() != 0;
  }
  if (fixedAppointmentOn(state, dateText, shell::kAllObjects, slot)) {
    addFixedText(row, state.workRecord.text(), shell::kRowFixedAll, shell::kRowFixedAll);
    row.rowAlarm = row.rowAlarm || state.workRecord.alarmWord() != 0;
  }

  (void)state.access.select(state.appointmentStore, 0);  // every file of this kind has the index
  if (readByKey(state, prefix + label + kNoteSuffix)) {
    const int priority = state.workRecord.priorityByte();
    row.rowKind = static_cast<std::uint16_t>(priority != 0 ? priority : int{shell::kRowNote});
    if (slot == 0) row.rowKind = shell::kRowTopicNote;
  }
}

}  // namespace

int fillPlannerRows(shell::AppState& state, int objectCode, std::string_view dateText, bool showAllSlots) {
  state.plannerRowCount = 0;
  if (!state.hasAppointmentFile() || state.slotCount == 0) return 0;
  calendar::DateCalc& date = state.sharedDate;
  if (date.parseNormalised(dateText) < 0) return 0;
  // The key and the birthdays follow the real day (31.04. is read as 01.05.),
  // under which everything for it is stored.
  const std::string sortText(date.sortTextView());
  const int year = date.year;
  const int month = date.month;
  const int day = date.day;
  const std::string shownDay(date.textView());
  const std::string prefix = sortText + objectCodeText(objectCode);

  state.resetPlannerRows(static_cast<std::size_t>(state.slotCount) + shell::kInitialPlannerRows);
  int r = 0;
  for (int slot = 0; slot < state.slotCount; ++slot) {
    if (slot == 1) r = addBirthdays(state, r, year, month, day);
    shell::PlannerRow& row = rowAt(state, r);
    fillSlot(state, row, prefix, shownDay, objectCode, slot);
    if (showAllSlots || row.rowKind != shell::kRowEmpty) ++r;
  }
  if (static_cast<std::size_t>(r) < state.plannerRows.size())
    state.plannerRows[static_cast<std::size_t>(r)] = shell::PlannerRow{};
  state.plannerRowCount = r;
  state.checkInvariants();
  return r;
}

}  // namespace orbilo::appointments
