#pragma once
// The two lists the address book fills by walking the address file: the
// matchcodes of the category records (the matchcode combo box) and the names
// "Suche" finds. Plain C++. Both walks step with stepForward, so a step that
// fails or does not move ends them; they never hand out one record twice.

#include <string>
#include <vector>

#include "records/addresses/address_record.h"
#include "store/access/record_access.h"

namespace orbilo::addresses {

// The matchcodes of every category record, in name-index order. Selects the
// name index; reads through `buffer`.
[[nodiscard]] std::vector<std::string> categoryMatchcodes(store::RecordAccess& access, int handle,
                                                          AddressRecord& buffer);

struct SearchResult {
  bool found = false;              // false: nothing matched, nothing else is set
  AddressRecord first;             // the first record that matches
  std::vector<std::string> names;  // Windows-1252, in index order
};

// "Suche" on the selected index (names when `byName`, else matchcodes),
// without regard to case and umlauts (codec::searchFold): the first record
// in index order whose name begins with `wanted` (with matchcodes: whose
// matchcode equals it), then the names of that record and of those that
// follow while they qualify: with names, the name begins with the same
// letter as `wanted`; with matchcodes, the matchcode equals `wanted`. The
// index is byte-ordered, so the first match is found by walking it, not by
// a keyed search. Reads through `buffer`.
[[nodiscard]] SearchResult searchNames(store::RecordAccess& access, int handle, AddressRecord& buffer,
                                       bool byName, const std::string& wanted);

}  // namespace orbilo::addresses
