#pragma once
// The kinds of record an appointment file holds, told apart by primaryKey,
// and the clearing of the bytes a kind does not set.
//
// The program builds every record in one shared buffer, so a field a kind
// does not set would otherwise carry whatever the buffer held before: for a
// settings record that includes objectKey, which index 1 would then list
// among some object's appointments. clearUnsetFields zeroes those bytes
// before a write. What a kind keeps:
//
//   KIND           KEPT
//   Appointment    dateText timeText objectCode text alarmWord primaryKey objectKey[0..15]
//   Topic, Note    as Appointment
//   Fixed          timeText objectCode text alarmWord primaryKey[0..25]
//   ObjectName     text primaryKey
//   TimeDivision   the three texts at offsets 0, 17 and 166 (8 bytes each), primaryKey
//   LastRun        dateText timeText primaryKey
//   LastAlarm      dateText timeText primaryKey
//   Colour         bytes 0, 11 and 17, primaryKey
//   Unknown        everything (a key this program does not know is left alone)
//
// Text fields are kept up to their terminator; the bytes after it are zeroed.

#include "records/appointments/appointment_record.h"

namespace orbilo::appointments {

enum class RecordKind {
  Unknown,
  Appointment,
  Topic,
  Note,
  Fixed,
  ObjectName,
  TimeDivision,
  LastRun,
  LastAlarm,
  Colour,
};

// The kind named by rec's primaryKey.
[[nodiscard]] RecordKind recordKindOf(const AppointmentRecord& rec);

// Zeroes every byte the kind does not set (table above).
void clearUnsetFields(AppointmentRecord& rec, RecordKind kind);

}  // namespace orbilo::appointments
