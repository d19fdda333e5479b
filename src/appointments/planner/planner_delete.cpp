// Delete (251): the appointments and notes of the selected rows go; fixed
// appointments stay (a row of a fixed appointment loses only a normal
// appointment or note of the same slot).

#include <QListWidget>

#include "appointments/planner/planner_messages.h"
#include "appointments/planner/planner_window.h"
#include "appstate/app_state.h"
#include "appstate/durable_delete.h"
#include "appstate/time_division.h"
#include "dialogkit/wait_cursor.h"
#include "records/appointments/record_keys.h"
#include "records/appointments/settings_records.h"

namespace orbilo::planner {

namespace {

// Reads the key in workRecord and deletes that record if it exists; false
// only when it existed and could not be deleted.
bool deleteIfPresent(shell::AppState& state) {
  if (state.access.recRead(state.appointmentStore, state.workRecord.data()) != 1) return true;
  return state.access.recDelete(state.appointmentStore) == 1;
}

}  // namespace

void DIALOGBOXFKT::deleteSelectedRows() {
  if (!rowsMatchView()) return;
  const std::vector<int> rows = selectedRows();
  if (rows.empty() || !state_.hasAppointmentFile()) return;
  if (state_.message(kDeleteQuestion, platform::kStyleQuestionDefaultNo, kDeleteCaption) != platform::kIdYes)
    return;
  // The question ran an event loop: the rows must still be the ones asked about.
  if (!rowsMatchView()) return;
  const std::string typed = dateText().toStdString();
  const int weekday = typed.empty() ? -1 : state_.sharedDate.parseNormalised(typed);
  if (weekday < 0) {
    state_.tell(kBadDateMessage);
    return;
  }
  const std::string sortText(state_.sharedDate.sortTextView());

  {
    const dialogkit::WaitCursor wait;
    (void)state_.access.select(state_.appointmentStore, 0);  // every file of this kind has the index
    for (int q : rows) {
      const shell::PlannerRow& row = state_.plannerRows[static_cast<std::size_t>(q)];
      if (row.rowLabel.empty()) continue;  // a birthday: nothing of this file
      appointments::AppointmentRecord& rec = state_.workRecord;
      rec.setTimeText(row.rowLabel);
      rec.setDateText(sortText);
      appointments::buildAppointmentKey(rec, rowsObject_, weekday, q, 0);
      const std::string key = rec.primaryKey();
      // A failure has been told by the access layer. One that a reader of
      // the file caused would come again at every row, each after the wait.
      if (!deleteIfPresent(state_) && state_.access.changeHeldOff()) break;
      rec.setPrimaryKey(key + appointments::kNoteSuffix);
      if (!deleteIfPresent(state_)) {
        if (state_.access.changeHeldOff()) break;
        state_.tell(kUnknownErrorMessage);
      }
    }
    // Kept off, nothing was deleted and there is nothing to make durable.
    if (!state_.access.changeHeldOff()) shell::makeDeletionDurable(state_, state_.appointmentStore);
  }
  refillRows();
  if (state_.overviewWindow) state_.overviewWindow->update();
}

bool timeDivisionStored(shell::AppState& state) { return shell::readTimeDivision(state).has_value(); }

}  // namespace orbilo::planner
