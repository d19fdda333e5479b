#pragma once
// The filter test of the export: which addresses "Sichern Selbst definiert"
// writes.
//
// An address passes when at least one of name, street, postcode/town and
// matchcode is chosen for writing and every chosen one passes its filter; with
// none of the four chosen no address passes. An empty filter value passes.
// Otherwise the value is compared with the field over the value's length:
// name and street folding only the letters A-Z to a-z, postcode/town and
// matchcode byte by byte, bytes unsigned (so "Ä" sorts after "Z", as in the
// indexes). A field shorter than the value ends before it and sorts first.

#include "addresses/export/export_settings.h"
#include "records/addresses/address_record.h"

namespace orbilo::addresses {

// The sign of comparing `value` with `field` over value.size() bytes: 0 when
// the field begins with the value, 1 when the field is smaller, -1 when it is
// greater.
[[nodiscard]] int compareFilter(std::string_view value, std::string_view field, bool foldCase);

[[nodiscard]] bool passesFilters(const ExportSettings& settings, const AddressRecord& rec);

}  // namespace orbilo::addresses
