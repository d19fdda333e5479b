#pragma once
// AddressRecord: the 445-byte record of the address file "adressen".
//
// Stored in files byte for byte; never reorder or resize a field. Every field
// is a NUL-terminated Windows-1252 text; a field of size n holds at most
// n - 1 characters; bytes after the terminator carry no meaning (zero in a
// new record).
//
//   OFFSET SIZE FIELD          CONTENTS                      INDEX
//        0   28 name           the person's name             0 (27 bytes)
//       28   11 birthday       dd.mm.yyyy or empty
//       39   26 matchcode      a free category word          1 (25 bytes)
//       65   28 street
//       93   28 postcodeTown
//      121   24 phonePrivate
//      145   24 phoneBusiness
//      169   24 btx
//      193   24 fax
//      217  200 note
//      417   28 birthdayKey    "*" mmdd + name[0..19], or "" 2 (27 bytes)
//
// A name beginning with "?" marks a category record: "?" + a matchcode,
// every other field empty; it feeds the matchcode pick list.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/access/record_fields.h"

namespace orbilo::addresses {

class AddressRecord {
 public:
  static constexpr std::size_t kSize = 445;
  static constexpr store::Field kName{0, 28};
  static constexpr store::Field kBirthday{28, 11};
  static constexpr store::Field kMatchcode{39, 26};
  static constexpr store::Field kStreet{65, 28};
  static constexpr store::Field kPostcodeTown{93, 28};
  static constexpr store::Field kPhonePrivate{121, 24};
  static constexpr store::Field kPhoneBusiness{145, 24};
  static constexpr store::Field kBtx{169, 24};
  static constexpr store::Field kFax{193, 24};
  static constexpr store::Field kNote{217, 200};
  static constexpr store::Field kBirthdayKey{417, 28};

  static constexpr char kCategoryMarker = '?';

  AddressRecord() = default;

  [[nodiscard]] std::uint8_t* data() { return bytes_.data(); }
  [[nodiscard]] const std::uint8_t* data() const { return bytes_.data(); }
  void clear() { bytes_.fill(0); }

  // Any field as Windows-1252 bytes. set() refuses (false, field unchanged) a
  // text that does not fit with its terminator.
  [[nodiscard]] std::string get(store::Field f) const { return store::readText(data(), f); }
  [[nodiscard]] bool set(store::Field f, std::string_view cp1252) {
    return store::writeText(data(), f, cp1252);
  }
  // The same as UTF-8; set refuses also a character Windows-1252 cannot hold.
  [[nodiscard]] std::string getUtf8(store::Field f) const;
  [[nodiscard]] bool setUtf8(store::Field f, std::string_view utf8);

  [[nodiscard]] std::string name() const { return get(kName); }
  [[nodiscard]] std::string birthday() const { return get(kBirthday); }
  [[nodiscard]] std::string matchcode() const { return get(kMatchcode); }
  [[nodiscard]] std::string birthdayKey() const { return get(kBirthdayKey); }

  // A category record (name begins with "?").
  [[nodiscard]] bool isCategory() const { return bytes_[kName.offset] == kCategoryMarker; }

  // Sets birthdayKey from birthday and name: "*" + month + day (two digits
  // each, as they stand in dd.mm.yyyy) + the first 20 characters of name;
  // empty when the birthday is empty or not a valid date (the calendar's
  // date check, which reads fixed positions: "7.3.1961" is not valid).
  void updateBirthdayKey();

  // Makes this a category record for matchcode: everything cleared, name
  // "?" + matchcode. false (record unchanged) when it does not fit.
  [[nodiscard]] bool makeCategory(std::string_view matchcodeCp1252);

  friend bool operator==(const AddressRecord&, const AddressRecord&) = default;

 private:
  std::array<std::uint8_t, kSize> bytes_{};
};

// "*" + mm + dd: the first five characters of the birthday key of every
// person born on that day (month 1..12, day 1..31).
[[nodiscard]] std::string birthdayKeyPrefix(int month, int day);

static_assert(sizeof(AddressRecord) == AddressRecord::kSize);
static_assert(AddressRecord::kName.offset == 0);
static_assert(AddressRecord::kBirthday.offset == 28 &&
              AddressRecord::kBirthday.offset == AddressRecord::kName.end());
static_assert(AddressRecord::kMatchcode.offset == 39 &&
              AddressRecord::kMatchcode.offset == AddressRecord::kBirthday.end());
static_assert(AddressRecord::kStreet.offset == 65 &&
              AddressRecord::kStreet.offset == AddressRecord::kMatchcode.end());
static_assert(AddressRecord::kPostcodeTown.offset == 93 &&
              AddressRecord::kPostcodeTown.offset == AddressRecord::kStreet.end());
static_assert(AddressRecord::kPhonePrivate.offset == 121 &&
              AddressRecord::kPhonePrivate.offset == AddressRecord::kPostcodeTown.end());
static_assert(AddressRecord::kPhoneBusiness.offset == 145 &&
              AddressRecord::kPhoneBusiness.offset == AddressRecord::kPhonePrivate.end());
static_assert(AddressRecord::kBtx.offset == 169 &&
              AddressRecord::kBtx.offset == AddressRecord::kPhoneBusiness.end());
static_assert(AddressRecord::kFax.offset == 193 && AddressRecord::kFax.offset == AddressRecord::kBtx.end());
static_assert(AddressRecord::kNote.offset == 217 && AddressRecord::kNote.offset == AddressRecord::kFax.end());
static_assert(AddressRecord::kBirthdayKey.offset == 417 &&
              AddressRecord::kBirthdayKey.offset == AddressRecord::kNote.end());
static_assert(AddressRecord::kBirthdayKey.end() == AddressRecord::kSize);

}  // namespace orbilo::addresses
