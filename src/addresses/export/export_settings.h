#pragma once
// What one export of the address file writes: the control record (the file's
// first line), the nine fields that may be written, the four filters, the
// separators, the quoting and the character set.
//
// Every text here is Windows-1252 bytes, as the address records hold them;
// the writer converts the whole file to UTF-8 when asked to.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "store/access/record_fields.h"

namespace orbilo::addresses {

// The nine fields in the order every line writes them. The values index
// ExportSettings::fields and kExportFields; never reorder them.
enum ExportField : int {
  kExportName = 0,
  kExportStreet,
  kExportPostcodeTown,
  kExportMatchcode,
  kExportBirthday,
  kExportPhonePrivate,
  kExportPhoneBusiness,
  kExportBtx,
  kExportFax,
};
inline constexpr std::size_t kExportFieldCount = 9;

// The record field behind each export field, in line order.
[[nodiscard]] store::Field exportFieldOf(int field);

// The comparison of a filter: the sign that comparing the filter value with
// the field must give. "gleich" = the field begins with the value, "kleiner" =
// the field sorts before it, "größer" = after it.
enum class Comparison : int { Equal = 0, Less = 1, Greater = -1 };

struct Filter {
  Comparison comparison = Comparison::Equal;
  std::string value;  // empty: every address passes
};
// Only name, street, postcode/town and matchcode have a filter.
inline constexpr std::size_t kFilterCount = 4;

// How fields are quoted (RFC 4180: surrounded by '"', inner quotes doubled).
enum class Quoting {
  AsNeeded,  // a field holding a separator, a quote or a line break
  Always,    // every field (keeps the leading zeros of phone numbers)
};

enum class Charset { Utf8, Windows1252 };

struct ExportSettings {
  std::string controlRecord;  // written as the first line when not empty
  std::array<bool, kExportFieldCount> fields{};
  std::array<Filter, kFilterCount> filters{};
  bool applyFilters = true;     // false: every address passes
  std::string fieldSeparator;   // its first byte; empty writes nothing
  std::string recordSeparator;  // its first byte before the line end; may be empty
  Quoting quoting = Quoting::AsNeeded;
  Charset charset = Charset::Utf8;
  // A field a spreadsheet would take for a formula gets a leading "'"
  // (export_line.h). On unless the user turns it off: the file is opened in
  // spreadsheets as often as it feeds a mail merge.
  bool guardFormulas = true;
};

// The longest control record and filter value the dialog takes.
inline constexpr std::size_t kMaxSettingText = 255;

// The column line of the "Word für Windows" form: each of the nine columns
// named after what it holds, each name once, separated by ";".
[[nodiscard]] std::string wordColumnLine();

// "Sichern Word für Windows": the column line, all nine fields, ";" between
// fields, no record separator, every address, every field quoted. Keeps the
// character set and the formula guard of `base`.
[[nodiscard]] ExportSettings wordSettings(const ExportSettings& base);

// "CSV mit Kopfzeile": what address-book imports expect. A header line with
// unique names, all nine fields, "," between fields, every address, fields
// quoted where needed. Keeps the character set and the formula guard of
// `base`.
[[nodiscard]] ExportSettings csvHeaderSettings(const ExportSettings& base);

// The header names of the CSV form, in field order.
[[nodiscard]] std::string_view csvHeaderName(int field);

}  // namespace orbilo::addresses
