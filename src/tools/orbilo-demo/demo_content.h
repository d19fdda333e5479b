#pragma once
// What the demo files hold, built from today's date: an appointment book of
// five objects with a fortnight of appointments, topics and notes around
// today, fixed appointments and alarms; an address book with birthdays in
// the coming days. Texts are Windows-1252 bytes as they go into the files.

#include <vector>

#include "calendar/date_clock.h"
#include "records/addresses/address_record.h"
#include "records/appointments/appointment_record.h"

namespace orbilo::demo {

// Time division 08.00 to 17.00 by 1.00: slot i (1..10) is 07.00 + i hours.
inline constexpr int kDemoSlots = 10;
// Days before and after today that carry appointments.
inline constexpr int kDemoDaysAround = 7;

[[nodiscard]] std::vector<appointments::AppointmentRecord> demoAppointmentRecords(
    const calendar::Clock& clock);
[[nodiscard]] std::vector<addresses::AddressRecord> demoAddressRecords(const calendar::Clock& clock);

}  // namespace orbilo::demo
