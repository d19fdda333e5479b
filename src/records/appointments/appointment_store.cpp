#include "records/appointments/appointment_store.h"

#include <algorithm>

#include "records/appointments/record_kinds.h"

namespace orbilo::appointments {

const store::StoreLayout& appointmentLayout() {
  static const store::StoreLayout layout = store::layoutOf(kAppointmentDataSize, kAppointmentKeys);
  return layout;
}

bool hasAppointmentLayout(const store::StoreEngine& engine, int handle) {
  return engine.hasLayout(handle, appointmentLayout());
}

int createAppointmentStore(store::StoreEngine& engine, const std::string& base) {
  return engine.btCreate(base, kAppointmentDataSize, kAppointmentKeys, kAppointmentDuplicates);
}

bool recordExists(store::RecordAccess& access, int handle, const AppointmentRecord& work,
                  AppointmentRecord& probe) {
  // Without a current record btSelect still makes the index current and
  // says 0; the read below needs only that.
  (void)access.select(handle, kPrimaryIndex);  // every file of this kind has the index
  std::copy(work.primaryKeyBytes().begin(), work.primaryKeyBytes().end(), probe.primaryKeyBytes().begin());
  return access.recRead(handle, probe.data()) == 1;
}

int writeOrAdd(store::RecordAccess& access, int handle, AppointmentRecord& work, AppointmentRecord& probe) {
  clearUnsetFields(work, recordKindOf(work));
  if (recordExists(access, handle, work, probe)) return access.recOverwrite(handle, work.data());
  return access.recSave(handle, work.data());
}

}  // namespace orbilo::appointments
