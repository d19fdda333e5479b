#pragma once
// Finding, saving and checking one fixed appointment by its whole key.
//
// A rule's key holds binary bytes, and the store compares a key only up to
// its first 0 byte: the first-slot byte of a rule that starts at "Thema" is
// 0, so two such rules (same object, days, weekdays and period, different
// last slot) are one key to the store. Everything here therefore compares
// all 26 bytes of the rule's key and walks over the equal-comparing keys to
// the one record that really matches.
//
// All functions use the caller's buffers (never the shared ones), select
// index 0 for their work and leave it selected.

#include <cstdint>
#include <string>
#include <vector>

#include "records/appointments/appointment_record.h"
#include "store/access/record_access.h"

namespace orbilo::alarms {

// True when the first 26 bytes of both primary keys are equal.
[[nodiscard]] bool sameFixedKey(const appointments::AppointmentRecord& a,
                                const appointments::AppointmentRecord& b);

// Reads the record whose key equals `key`'s 26 bytes into `found` and leaves
// it the store's current record. False (found unspecified) when none has.
[[nodiscard]] bool findFixedRecord(store::RecordAccess& access, int handle,
                                   const appointments::AppointmentRecord& key,
                                   appointments::AppointmentRecord& found);

// Write-or-add by the whole key: overwrites the record with rec's 26 key
// bytes when one exists, else adds rec. 1 stored; 0 after the access
// layer's message.
[[nodiscard]] int writeOrAddFixed(store::RecordAccess& access, int handle,
                                  const appointments::AppointmentRecord& rec);

// 1 when no appointment, topic or note of `objectCode` (851..855) lies on a
// day, weekday and slot of the rule in `rule` (a fixed appointment's record);
// 0 at the first collision. Walks index 1 from the object's first day of the
// rule to its last day; index 0 is selected again before returning. Fixed
// appointments themselves are not part of the check.
[[nodiscard]] int fixedSlotsFree(store::RecordAccess& access, int handle,
                                 const appointments::AppointmentRecord& rule, int objectCode);

// One row of the list of fixed appointments.
struct FixedRow {
  static constexpr int kOwnKind = 5;  // a rule of the object listed ("BFEST")
  static constexpr int kAllKind = 7;  // a rule for all objects, in one object's list ("BHGRUPPEF")
  static constexpr std::size_t kTextLength = 39;
  std::string text;                      // Windows-1252, cut to 39 characters
  appointments::AppointmentRecord rule;  // the record as stored (its key is the row's key)
  int kind = kOwnKind;
};

// The fixed appointments of `objectCode` (851..856) and those for all objects
// (0856), in key order: rules of the object listed get kOwnKind (every row
// in the list of 856), the others kAllKind. As many rows as there are rules.
[[nodiscard]] std::vector<FixedRow> listFixedAppointments(store::RecordAccess& access, int handle,
                                                          int objectCode);

}  // namespace orbilo::alarms
