/*
 * Visits an index's records from first to last, skipping categories, and reports whether the end
 * was really reached.
 */
#include "addresses/export/export_walk.h"

#include "store/access/record_walk.h"

namespace orbilo::addresses {

WalkEnd walkAddresses(store::RecordAccess& access, int handle, int index, AddressRecord& buffer,
                      const std::function<void(const AddressRecord&)>& visit) {
  (void)access.select(handle, index);  // 0 on an empty file: nothing to reposition
  if (access.ops().btCount(handle) == 0) return WalkEnd::Complete;
  if (access.ops().btStart(handle, buffer.data()) != 1) return WalkEnd::Failed;
  do {
    if (!buffer.isCategory()) visit(buffer);
  } while (store::stepForward(access, handle, buffer.data()));
  // The loop stops on the end and on a failed step alike; only the status tells them apart.
  return access.status() == store::kStatusEnd ? WalkEnd::Complete : WalkEnd::Failed;
}

}  // namespace orbilo::addresses
