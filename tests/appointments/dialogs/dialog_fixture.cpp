/*
 * Sets up and tears down what the dialog tests share: a scratch directory that becomes the current
 * one, the program state wired to a fake planner and a scripted responder for message boxes, and
 * one appointment store. The constructor opens no store; a test calls openNewFile first, and the
 * record helpers then work on the handle in state.appointmentStore, where a value above 0 means
 * open. putAppointment and fillRowsWithSlots read the slot labels that setDivision loads into the
 * state.
 */
#include "tests/appointments/dialogs/dialog_fixture.h"

#include <QCoreApplication>
#include <QDir>

#include "appointments/dialogs/slot_labels.h"
#include "appointments/records/appointment_store.h"
#include "appointments/records/record_keys.h"
#include "appointments/records/settings_records.h"
#include "tests/support/sandbox.h"

namespace orbilo::testing {

using appointments::AppointmentRecord;

DialogFixture::DialogFixture() : dir(freshDirectory("dialogs")), base((dir / "termine").string()) {
  platform.messageBoxes().setResponder(&responder);
  // State and planner point at each other: the planner needs the state to run the alarm dialog.
  state.planner = &planner;
  planner.appState = &state;
  QDir::setCurrent(QString::fromStdString(dir.string()));
  (void)state.settings().readSettingsBlock();
}

DialogFixture::~DialogFixture() {
  // Queued events run first, while the store is still open and the responder still answers.
  QCoreApplication::processEvents();
  closeFile();
  platform.messageBoxes().setResponder(nullptr);
}

void DialogFixture::openNewFile(const std::string& name) {
  // The path is kept without an extension; reopenFile opens whatever it names.
  base = (dir / name).string();
  ASSERT_EQ(appointments::createAppointmentStore(state.engine, base), 1);
  state.appointmentStore = state.access.recOpen(base);
  ASSERT_GT(state.appointmentStore, 0);
}

void DialogFixture::closeFile() {
  if (state.appointmentStore > 0) (void)state.access.recClose(state.appointmentStore);
  // The 0 turns a second close into a no-op, so a test may close the file before the destructor
  // does.
  state.appointmentStore = 0;
}

void DialogFixture::reopenFile() {
  closeFile();
  state.appointmentStore = state.access.recOpen(base);
  ASSERT_GT(state.appointmentStore, 0);
}

void DialogFixture::setDivision(const std::string& length, const std::string& start, const std::string& end) {
  AppointmentRecord rec;
  appointments::makeTimeDivisionRecord(rec, {length, start, end});
  put(rec);
  auto labels = appointments::slotLabelsFromTexts({length, start, end});
  ASSERT_TRUE(labels);
  state.setSlotLabels(*labels);
}

void DialogFixture::put(AppointmentRecord rec) {
  AppointmentRecord probe;
  ASSERT_EQ(appointments::writeOrAdd(state.access, state.appointmentStore, rec, probe), 1);
}

void DialogFixture::putAppointment(const std::string& sortDay, const std::string& label,
                                   const std::string& text, int priority, std::uint32_t alarm, int object,
                                   bool note) {
  AppointmentRecord rec;
  rec.setDateText(sortDay);
  rec.setTimeText(label);
  ASSERT_TRUE(rec.setTextUtf8(text));
  rec.setAlarmWord(alarm);
  const int slot = appointments::slotIndexOf(state.slotLabels, label);
  if (note) {
    appointments::buildNoteKey(rec, object, 0, slot, priority);
  } else {
    appointments::buildAppointmentKey(rec, object, 0, slot, priority);
  }
  put(rec);
}

std::optional<AppointmentRecord> DialogFixture::read(const std::string& key) {
  AppointmentRecord rec;
  rec.setPrimaryKey(key);
  (void)state.access.select(state.appointmentStore, appointments::kPrimaryIndex);
  // A missing record and a failed read look alike here: both give nullopt.
  if (state.access.recRead(state.appointmentStore, rec.data()) != 1) return std::nullopt;
  return rec;
}

int DialogFixture::recordCount() { return static_cast<int>(state.engine.btCount(state.appointmentStore)); }

void DialogFixture::fillRowsWithSlots() {
  // Ten spare rows follow the labelled ones; plannerRowCount leaves them out.
  state.resetPlannerRows(state.slotLabels.size() + 10);
  for (std::size_t i = 0; i < state.slotLabels.size(); ++i) {
    state.plannerRows[i].rowLabel = state.slotLabels[i];
  }
  state.plannerRowCount = static_cast<int>(state.slotLabels.size());
}

}  // namespace orbilo::testing
