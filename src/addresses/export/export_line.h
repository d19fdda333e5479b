#pragma once
// One line of the export file, as Windows-1252 bytes with its CR LF.
//
// The chosen fields in the order name, street, postcode/town, matchcode,
// birthday, private phone, business phone, BTX, fax; a field separator after
// each but the last; then the record separator (its first byte) when there is
// one; then CR LF. An empty field separator writes nothing between fields
// (never a NUL byte in a text file).
//
// Quoting follows RFC 4180: a quoted field is surrounded by '"' and its inner
// quotes are doubled. With Quoting::AsNeeded a field is quoted when it holds
// the field or record separator, a quote, CR or LF. Other control bytes
// (below 0x20) never reach the file: they become blanks.
//
// With ExportSettings::guardFormulas a field that a spreadsheet would read as
// a formula is written with a leading "'" (inside the quotes), which Calc and
// Excel keep as text: a field whose first character is a tab or CR, or whose
// first character after blanks, tabs and line breaks is "=", "@", "+" or "-".
// A field of digits, blanks and "+-/()." only is left as it is: without a
// letter no function, cell or link can be named, so "+49 351 555" and "-"
// stay readable. Every other field is written exactly as before.

#include <string>

#include "addresses/export/export_settings.h"
#include "records/addresses/address_record.h"

namespace orbilo::addresses {

inline constexpr std::string_view kLineEnd = "\r\n";

// Whether `field` needs the leading "'" (see above).
[[nodiscard]] bool startsFormula(std::string_view field);

// The field as it is written between its separators.
[[nodiscard]] std::string exportFieldText(const ExportSettings& settings, std::string_view field);

[[nodiscard]] std::string exportLine(const ExportSettings& settings, const AddressRecord& rec);

}  // namespace orbilo::addresses
