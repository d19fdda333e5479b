#include "addresses/vcard/vcard_writer.h"

#include "addresses/export/export_walk.h"
#include "addresses/vcard/vcard_text.h"
#include "calendar/date_calc.h"
#include "records/addresses/address_store.h"

namespace orbilo::addresses::vcard {

namespace {

using R = AddressRecord;

struct PostalTown {
  std::string postcode;
  std::string town;
};

// The first word counts as postcode only if it contains a digit: "89073 Ulm" is split, while "Bad
// Homburg" stays whole as the town.
PostalTown splitPostcodeTown(const std::string& text) {
  const auto blank = text.find(' ');
  if (blank == std::string::npos) return {{}, text};
  const std::string first = text.substr(0, blank);
  if (first.find_first_of("0123456789") == std::string::npos) return {{}, text};
  return {first, text.substr(blank + 1)};
}

// dd.mm.yyyy as the basic form yyyymmdd, or "" when it is no valid date.
std::string bdayOf(const std::string& birthday) {
  calendar::DateCalc check;
  if (birthday.size() != 10 || check.parse(birthday) < 0) return {};
  return std::string(check.sortTextView());
}

// N's family and given name from "Family, Given" (the address book's form,
// split at the first ", "); a name without it is all family name. The import
// joins them back to the same name.
std::string structuredName(const std::string& name) {
  const auto comma = name.find(", ");
  if (comma == std::string::npos) return escapeText(name) + ";;;;";
  return escapeText(name.substr(0, comma)) + ";" + escapeText(name.substr(comma + 2)) + ";;;";
}

// The value must already be escaped; an empty one writes no line.
void add(std::string& card, std::string_view nameAndParams, const std::string& value) {
  if (value.empty()) return;
  card += foldLine(std::string(nameAndParams) + ":" + value);
}

}  // namespace

std::string writeCard(const AddressRecord& rec) {
  const auto text = [&](store::Field f) { return escapeText(rec.getUtf8(f)); };
  std::string card = "BEGIN:VCARD\r\nVERSION:4.0\r\n";
  card += foldLine("FN:" + text(R::kName));  // FN is required, even when empty
  card += foldLine("N:" + structuredName(rec.getUtf8(R::kName)));
  add(card, "BDAY", bdayOf(rec.birthday()));
  const std::string street = text(R::kStreet);
  const PostalTown town = splitPostcodeTown(rec.getUtf8(R::kPostcodeTown));
  if (!street.empty() || !town.town.empty() || !town.postcode.empty())
    card += foldLine("ADR;TYPE=home:;;" + street + ";" + escapeText(town.town) + ";;" +
                     escapeText(town.postcode) + ";");
  add(card, "TEL;TYPE=home,voice", text(R::kPhonePrivate));
  add(card, "TEL;TYPE=work,voice", text(R::kPhoneBusiness));
  add(card, "TEL;TYPE=fax", text(R::kFax));
  add(card, "X-BTX", text(R::kBtx));
  add(card, "CATEGORIES", text(R::kMatchcode));
  add(card, "NOTE", text(R::kNote));
  card += "END:VCARD\r\n";
  return card;
}

bool writeAllCards(store::RecordAccess& access, int handle, AddressRecord& buffer, std::string& cards,
                   int& count) {
  cards.clear();
  count = 0;
  const WalkEnd end = walkAddresses(access, handle, kNameIndex, buffer, [&](const AddressRecord& rec) {
    cards += writeCard(rec);
    ++count;
  });
  // After an incomplete walk, cards and count still hold the records visited up to then, so the
  // caller must look at the result.
  return end == WalkEnd::Complete;
}

}  // namespace orbilo::addresses::vcard
