/*
 * Holds the tables that tie each export field number to its record field and column names, and
 * builds the two fixed forms from them. The tables are parallel: position i must mean the same
 * field in each, and in ExportSettings::fields, or headers and data drift apart.
 */
#include "addresses/export/export_settings.h"

#include "records/addresses/address_record.h"

namespace orbilo::addresses {

namespace {

using R = AddressRecord;

constexpr std::array<store::Field, kExportFieldCount> kFields{
    R::kName,         R::kStreet,        R::kPostcodeTown, R::kMatchcode, R::kBirthday,
    R::kPhonePrivate, R::kPhoneBusiness, R::kBtx,          R::kFax};

// Column names of the Word form, in field order. They stand in letters that
// Windows-1252 and ASCII agree on, so the line is the same in both encodings.
constexpr std::array<std::string_view, kExportFieldCount> kWordColumns{
    "Name", "Strasse", "Ort", "Matchcode", "Geburtstag", "Telefon1", "Telefon2", "BTX", "Telefax"};

// The literal is split after \xE4 because a hex escape takes in every hex digit that follows, and
// the "f" of "ftlich" is one.
constexpr std::array<std::string_view, kExportFieldCount> kCsvColumns{"Name",
                                                                      "Strasse",
                                                                      "PLZ Ort",
                                                                      "Matchcode",
                                                                      "Geburtstag",
                                                                      "Telefon privat",
                                                                      "Telefon gesch\xE4"
                                                                      "ftlich",
                                                                      "BTX",
                                                                      "Telefax"};

// The names are joined without quoting, so no name may contain the separator, a quote or a line
// break.
std::string joined(const std::array<std::string_view, kExportFieldCount>& names, char separator) {
  std::string line;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) line += separator;
    line += names[i];
  }
  return line;
}

}  // namespace

// at() throws std::out_of_range for a number outside 0 to 8; a negative one becomes a huge index
// and throws as well.
store::Field exportFieldOf(int field) { return kFields.at(static_cast<std::size_t>(field)); }

std::string wordColumnLine() { return joined(kWordColumns, ';'); }

std::string_view csvHeaderName(int field) { return kCsvColumns.at(static_cast<std::size_t>(field)); }

// Starts from fresh settings instead of a copy of the base, so filters and a record separator
// typed in the form cannot slip in.
ExportSettings wordSettings(const ExportSettings& base) {
  ExportSettings s;
  s.controlRecord = wordColumnLine();
  s.fields.fill(true);
  s.applyFilters = false;
  s.fieldSeparator = ";";
  s.quoting = Quoting::Always;
  s.charset = base.charset;
  s.guardFormulas = base.guardFormulas;
  return s;
}

ExportSettings csvHeaderSettings(const ExportSettings& base) {
  ExportSettings s;
  // The header is in Windows-1252 like the records, so the writer's conversion to UTF-8 covers
  // both alike.
  s.controlRecord = joined(kCsvColumns, ',');
  s.fields.fill(true);
  s.applyFilters = false;
  s.fieldSeparator = ",";
  s.quoting = Quoting::AsNeeded;
  s.charset = base.charset;
  s.guardFormulas = base.guardFormulas;
  return s;
}

}  // namespace orbilo::addresses
