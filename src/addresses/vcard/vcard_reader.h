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

#include <cstdint>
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

// The largest vCard file the import reads (a card with a photo is some
// 100 KB; this holds thousands of them).
inline constexpr std::uint64_t kMaxVcardBytes = 64ull * 1024 * 1024;

// The cards of a .vcf file and what the file as a whole gave cause to say
// (German): no card in it, a card cut off by the end of the file, a text read
// as Windows-1252. The bytes may be UTF-8 (with or without a byte-order
// mark), UTF-16 or Windows-1252, as old programs wrote it (vcard_file_text.h).
// A card without END:VCARD is taken as far as it goes, with a note. Values
// quoted in notes are cut short; the data of PHOTO, LOGO, SOUND and KEY is
// never quoted.
struct CardFile {
  std::vector<ImportedCard> cards;
  std::vector<std::string> fileNotes;
};
[[nodiscard]] CardFile readCardFile(std::string_view bytes);

// The cards alone.
[[nodiscard]] std::vector<ImportedCard> readCards(std::string_view bytes);

}  // namespace orbilo::addresses::vcard
