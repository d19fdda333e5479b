#pragma once
// Saving one address as "Sichern" does, for the address book and the vCard
// import: the birthday key, the category record of its matchcode, and the
// question before a stored name is overwritten. Plain C++.
//
// Through the address book a name exists at most once: saving a name that is
// stored already only offers to overwrite it.

#include <functional>
#include <string>
#include <string_view>

#include "records/addresses/address_record.h"
#include "store/access/record_access.h"

namespace orbilo::addresses {

enum class SaveOutcome {
  Added,            // a new address
  Overwritten,      // the stored address of that name was replaced
  KeptExisting,     // the name was stored and the user kept it
  AddFailed,        // the store refused the new address (its message has been shown)
  OverwriteFailed,  // the store refused the overwrite (its message has been shown)
};

struct SaveResult {
  SaveOutcome outcome = SaveOutcome::AddFailed;
  bool categoryAdded = false;  // the matchcode got its category record now
};

// Saves `rec` (its birthday key set first). `categoryProbe` and
// `existingProbe` are record buffers of their own; `overwrite` is asked
// when the name is stored already and answers true for "Ja". Leaves index 0
// (names) selected.
[[nodiscard]] SaveResult saveAddress(store::RecordAccess& access, int handle, AddressRecord& rec,
                                     AddressRecord& categoryProbe, AddressRecord& existingProbe,
                                     const std::function<bool()>& overwrite);

enum class DeleteOutcome {
  Deleted,     // removed and flushed: a crash afterwards cannot bring it back
  NotFlushed,  // removed, but the flush failed: it may come back after a crash
  NotDeleted,  // no such record, or the store refused (its message has been shown)
};

// Deletes the stored record equal to `shown` (byte for byte) and flushes the
// store. Uses `probe` as its buffer; leaves index 0 selected.
[[nodiscard]] DeleteOutcome deleteAddress(store::RecordAccess& access, int handle, const AddressRecord& shown,
                                          AddressRecord& probe);

// Why a name cannot be saved (German, UTF-8), or empty: a name must not be
// empty and must not begin with "?", which marks category records.
[[nodiscard]] std::string nameRefusal(std::string_view nameCp1252);

// A birthday the address book takes: empty, or dd.mm.yyyy that passes the
// calendar's date check and names a day the month has (not 31.04.).
[[nodiscard]] bool isAcceptableBirthday(std::string_view text);

}  // namespace orbilo::addresses
