#pragma once
// The store parameters of an appointment file, and the save of a record by
// write-or-add.
//
// An appointment file is a store of 196-byte records with two indexes, both
// allowing equal keys:
//   index 0  bytes 136..164 (29)  primaryKey
//   index 1  bytes 166..194 (29)  objectKey
// Stored in files: never change these numbers.

#include <cstdint>
#include <string>

#include "records/appointments/appointment_record.h"
#include "store/access/record_access.h"
#include "store/engine/store_engine.h"

namespace orbilo::appointments {

inline constexpr int kAppointmentDataSize = 196;
// {offset, length} per index, ended by -1 (the form btCreate takes).
inline constexpr std::int16_t kAppointmentKeys[] = {136, 29, 166, 29, -1};
inline constexpr bool kAppointmentDuplicates = true;
inline constexpr int kPrimaryIndex = 0;
inline constexpr int kObjectIndex = 1;

// The layout above, for the store's probe and repair: an appointment file
// with other keys is damaged, and is repaired to these.
[[nodiscard]] const store::StoreLayout& appointmentLayout();
// True when the open store `handle` has that layout.
[[nodiscard]] bool hasAppointmentLayout(const store::StoreEngine& engine, int handle);

// btCreate with the parameters above: 1 created, 0 the data file exists
// already (nothing touched), -1 failure (btError() tells which step).
[[nodiscard]] int createAppointmentStore(store::StoreEngine& engine, const std::string& base);

// Saves work under its primaryKey: selects index 0, clears the bytes work's
// kind does not set (record_kinds.h), reads probe by the same key and, when
// a record with it exists, overwrites that record (the one just read, never
// an older current record), else adds work as a new record. The read comes
// immediately before the write, so a question put to the user before this
// call cannot make it overwrite some other record that became current in
// the meantime. Messages are the access layer's. Returns 1 stored, 0 failed
// (the message has been shown); probe holds the old record when one existed.
[[nodiscard]] int writeOrAdd(store::RecordAccess& access, int handle, AppointmentRecord& work,
                             AppointmentRecord& probe);

// True when a record with work's primaryKey exists (read into probe, index 0
// selected). For the question before an overwrite; the save itself is
// writeOrAdd, which reads again.
[[nodiscard]] bool recordExists(store::RecordAccess& access, int handle, const AppointmentRecord& work,
                                AppointmentRecord& probe);

}  // namespace orbilo::appointments
