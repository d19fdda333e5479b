#pragma once
// Fixed appointments across a change of the time division.
//
// A rule holds its slots as indexes into the day's slot labels, while its
// time text, the alarm search and the catch-up list speak of its clock time.
// When the division changes (another start of the day, another slot length)
// the same index names another time: a rule for 09.00 would show at 06.00
// after the day's start moved from 08.00 to 05.00. So before a new division
// is taken, every rule is re-indexed to the slots that carry its old first
// and last label; a rule whose labels the new division lacks cannot keep its
// time, and the division is refused for it. Nothing of the record layout
// changes: only the two slot bytes of the key (and the time text, which
// keeps its text) are written anew.
//
// Uses buffers of its own, selects index 0 and leaves it selected.

#include <optional>
#include <string>
#include <vector>

#include "records/appointments/appointment_record.h"
#include "store/access/record_access.h"

namespace orbilo::alarms {

struct FixedMove {
  appointments::AppointmentRecord from;  // the record as stored
  appointments::AppointmentRecord to;    // the same rule on the new indexes
};

struct FixedReindexPlan {
  std::vector<FixedMove> moves;  // only the rules whose indexes change
  // The first rule the new division cannot hold (its labels are missing, or
  // an index would not fit its key byte); no move is to be made then.
  std::optional<appointments::AppointmentRecord> misfit;
};

// The moves that keep every rule of the open file at its clock times when
// the labels `before` give way to `after` (both with "Thema" as entry 0).
// With no division before, nothing is moved.
[[nodiscard]] FixedReindexPlan planFixedReindex(store::RecordAccess& access, int handle,
                                                const std::vector<std::string>& before,
                                                const std::vector<std::string>& after);

// Makes the moves of a plan without misfit. Each rule is added under its new
// key before its old record goes, in an order in which no new key meets an
// old one still to move, so a failure leaves every rule stored (at worst
// twice). 1 done; 0 after the access layer's message.
[[nodiscard]] int applyFixedReindex(store::RecordAccess& access, int handle, const FixedReindexPlan& plan);

}  // namespace orbilo::alarms
