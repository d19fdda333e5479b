#pragma once
// One step of the planner's walk through a store in index order.
//
// btNext at the last record reads that record again and only the status
// kStatusEnd tells the end; a failing read leaves the store on the record it was on. A
// walk that trusted the wrapper's result alone could handle the last record
// twice or spin on a broken record. stepForward answers "is there a new
// record in rec": false at the end, or when the step did not move the
// store's current record (a failure, which it tells the store's ops as
// damage: a walk that stops there has not reached the end).

#include <cstdint>

#include "store/access/record_access.h"

namespace orbilo::store {

[[nodiscard]] inline bool stepForward(RecordAccess& access, int handle, std::uint8_t* rec) {
  const std::int32_t before = access.ops().currentRecord(handle);
  if (access.recNext(handle, rec) != 1 || access.status() == kStatusEnd) return false;
  if (access.ops().currentRecord(handle) != before) return true;
  access.ops().noteDamage(handle);
  return false;
}

}  // namespace orbilo::store
