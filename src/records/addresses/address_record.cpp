/*
 * Moves address fields between Windows-1252 and UTF-8 and derives the birthday key and the
 * category name. The setters do not refresh the key, so updateBirthdayKey must follow any change
 * of name or birthday.
 */
#include "records/addresses/address_record.h"

#include <cstdio>

#include "calendar/date_calc.h"
#include "platform/codec/codec.h"

namespace orbilo::addresses {

namespace {

constexpr std::size_t kKeyNameLength = 20;

}  // namespace

std::string AddressRecord::getUtf8(store::Field f) const { return codec::cp1252ToUtf8(get(f)); }

bool AddressRecord::setUtf8(store::Field f, std::string_view utf8) {
  const auto bytes = codec::utf8ToCp1252(utf8);
  return bytes && set(f, *bytes);
}

void AddressRecord::updateBirthdayKey() {
  const std::string date = birthday();
  calendar::DateCalc check;
  std::string key;
  if (date.size() >= 5 && check.parse(date) >= 0) {
    // Month goes before day so that keys order by calendar day: "07.03.1961" and "Anna" give
    // "*0307Anna".
    key = "*" + date.substr(3, 2) + date.substr(0, 2) + name().substr(0, kKeyNameLength);
  }
  store::writeTextTruncated(data(), kBirthdayKey, key);
}

bool AddressRecord::makeCategory(std::string_view matchcodeCp1252) {
  const std::string name = std::string(1, kCategoryMarker) + std::string(matchcodeCp1252);
  // Both checks precede clear(), so a refusal leaves the record as it was.
  if (!store::fitsText(kName, name) || !store::fitsText(kMatchcode, matchcodeCp1252)) return false;
  clear();
  store::writeTextUnchecked(data(), kName, name);
  return true;
}

std::string birthdayKeyPrefix(int month, int day) {
  char text[16];
  std::snprintf(text, sizeof text, "*%02d%02d", month % 100, day % 100);
  return text;
}

}  // namespace orbilo::addresses
