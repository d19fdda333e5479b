#pragma once
// The occurrence test of fixed appointments, asked with the program's own
// file, date calculator and work buffer.

#include <string_view>

#include "appstate/app_state.h"
#include "records/fixed/fixed_appointments.h"

namespace orbilo::appointments {

// True when a fixed appointment of exactly `objectCode` (856: the rules for
// all objects) falls on the date in that slot; its record is then in
// workRecord.
[[nodiscard]] inline bool fixedAppointmentOn(shell::AppState& state, std::string_view dateText,
                                             int objectCode, int slot) {
  const alarms::FixedLookup lookup{state.access, state.appointmentStore, state.sharedDate, state.workRecord};
  return alarms::fixedAppointmentOn(lookup, dateText, objectCode, slot) == 1;
}

}  // namespace orbilo::appointments
