#include "appstate/time_division.h"

#include "appstate/app_state.h"
#include "records/appointments/appointment_store.h"

namespace orbilo::shell {

std::optional<appointments::TimeDivisionTexts> readTimeDivision(AppState& state) {
  if (!state.hasAppointmentFile()) return std::nullopt;
  appointments::AppointmentRecord& probe = state.probeRecord;
  probe.setPrimaryKey(appointments::kTimeDivisionKey);
  // Every appointment file has its primary index, so selecting it on the
  // open handle cannot fail.
  (void)state.access.select(state.appointmentStore, appointments::kPrimaryIndex);
  if (state.access.recRead(state.appointmentStore, probe.data()) != 1) return std::nullopt;
  return appointments::timeDivisionTextsOf(probe);
}

}  // namespace orbilo::shell
