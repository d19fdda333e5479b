#pragma once
// The walk of the export over the address file, in the order of one index.
//
// It starts at the index's first record whatever the program has loaded
// otherwise (the access layer's recFirst positions only while a time
// division is loaded, and would start the walk wherever the address book or
// a birthday lookup left the file). It steps with stepForward, so a step that
// fails or does not move ends the walk instead of handing the same record
// out again for ever. Category records (name "?...") are passed over.
//
// Records are read through `buffer`, the address book's current record,
// which afterwards holds the last record read.

#include <functional>

#include "records/addresses/address_record.h"
#include "store/access/record_access.h"

namespace orbilo::addresses {

enum class WalkEnd {
  Complete,  // every record of the index was visited (an empty file too)
  Failed,    // the store could not be read to its end
};

[[nodiscard]] WalkEnd walkAddresses(store::RecordAccess& access, int handle, int index, AddressRecord& buffer,
                                    const std::function<void(const AddressRecord&)>& visit);

}  // namespace orbilo::addresses
