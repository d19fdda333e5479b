#pragma once
// Writes addresses as vCard 4.0 (RFC 6350), UTF-8, CR LF, folded at 75
// octets. One card per address:
//
//   BEGIN:VCARD
//   VERSION:4.0
//   FN:<name>
//   N:<family>;<given>;;;              the name split at its first ", "
//                                      ("Müller, Jürgen"); else N:<name>;;;;
//   BDAY:<yyyymmdd>                    when the birthday is a valid date
//   ADR;TYPE=home:;;<street>;<town>;;<postcode>;
//                                      postcode = the first word of
//                                      "Plz. / Ort" when it holds a digit
//   TEL;TYPE=home,voice / work,voice / fax:<number>
//   X-BTX:<BTX number>
//   CATEGORIES:<matchcode>
//   NOTE:<note>
//   END:VCARD
//
// Empty fields write no line.

#include <string>

#include "records/addresses/address_record.h"
#include "store/access/record_access.h"

namespace orbilo::addresses::vcard {

[[nodiscard]] std::string writeCard(const AddressRecord& rec);

// Every address of the file (not the category records) in name order, read
// through `buffer`; `count` gets their number. false when the file could not
// be read to its end.
[[nodiscard]] bool writeAllCards(store::RecordAccess& access, int handle, AddressRecord& buffer,
                                 std::string& cards, int& count);

}  // namespace orbilo::addresses::vcard
