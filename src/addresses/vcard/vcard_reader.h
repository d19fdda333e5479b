#pragma once
// Reads vCards (versions 3.0 and 4.0, and 2.1 with its quoted-printable
// values) into
// address records. What a record cannot hold is reported, never dropped
// without a word: fields cut to their sizes, characters outside
// Windows-1252 (left out), a birthday without a year or outside 1900-2100,
// a second address or telephone number of the same kind, further
// categories, and properties the record has no field for (EMAIL, ORG, ...).
//
// Name: "Family, Given" from N when it has a family name (the address
// book's index sorts by surname), else FN. Postcode and town: the ADR's
// postal code, a blank and its locality. Telephones: TYPE fax to "Telefax",
// work to "Tel. geschäftlich", any other to "Telefon privat". The first
// category becomes the matchcode; X-BTX the BTX number.

#include <string>
#include <string_view>
#include <vector>

#include "records/addresses/address_record.h"

namespace orbilo::addresses::vcard {

struct ImportedCard {
  AddressRecord record;            // birthday key not yet set
  std::string displayName;         // UTF-8, for the report
  std::vector<std::string> notes;  // UTF-8, German: what was not taken as it stood
  bool usable = true;              // false: no name that can be saved (notes say why)
};

// The cards of a .vcf file's text (UTF-8; a text that is not valid UTF-8 is
// read as Windows-1252, as old programs wrote it).
[[nodiscard]] std::vector<ImportedCard> readCards(std::string_view text);

}  // namespace orbilo::addresses::vcard
