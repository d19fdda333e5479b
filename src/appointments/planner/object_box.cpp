/*
 * Turns the object names stored in the open appointment file into the entries of a combo box, and
 * a name back into its code. Filling and lookup both go through readObjectNames, so each reads the
 * file anew and overwrites the key in workRecord. A caller must not expect a record of its own to
 * survive there.
 */
#include "appointments/planner/object_box.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "appstate/app_state.h"
#include "platform/codec/qstring_codec.h"
#include "records/appointments/record_keys.h"

namespace orbilo::planner {

std::vector<ObjectName> readObjectNames(shell::AppState& state) {
  std::vector<ObjectName> names;
  if (!state.hasAppointmentFile()) return names;
  (void)state.access.select(state.appointmentStore, 0);  // every file of this kind has the index
  for (int code = appointments::kFirstObject; code <= appointments::kLastObject; ++code) {
    state.workRecord.setPrimaryKey(appointments::objectNameKey(code));
    if (state.access.recRead(state.appointmentStore, state.workRecord.data()) == 1)
      names.push_back({code, codec::fromCp1252(state.workRecord.text())});
  }
  return names;
}

int objectFromName(shell::AppState& state, const QString& text) {
  for (const ObjectName& object : readObjectNames(state))
    if (object.name == text) return object.code;
  return 0;
}

void fillObjectBox(shell::AppState& state, QComboBox& box, int keepCode) {
  // Clearing and selecting change the current index; unblocked, slots would run on a half-filled
  // box.
  const QSignalBlocker quiet(box);
  box.clear();
  for (const ObjectName& object : readObjectNames(state)) box.addItem(object.name, object.code);
  // With names for 851 and 853, keepCode 853 gives index 1; 852 gives -1 and falls back to 0.
  const int kept = keepCode != 0 ? box.findData(keepCode) : -1;
  if (box.count() > 0) box.setCurrentIndex(kept >= 0 ? kept : 0);
}

int objectFromBox(shell::AppState& state, const QComboBox& box) {
  if (box.count() == 0) return 0;
  return objectFromName(state, box.currentText());
}

}  // namespace orbilo::planner
