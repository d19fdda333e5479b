#pragma once
// The address file: store name "adressen" (in the current directory),
// 445-byte records, three indexes, equal keys allowed in each:
//   index 0  bytes   0..26  (27)  name
//   index 1  bytes  39..63  (25)  matchcode
//   index 2  bytes 417..443 (27)  birthdayKey
// Stored in files: never change these numbers.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/addresses/address_record.h"
#include "store/access/record_access.h"
#include "store/engine/store_engine.h"

namespace orbilo::addresses {

inline constexpr std::string_view kAddressStoreName = "adressen";
inline constexpr int kAddressDataSize = 445;
inline constexpr std::int16_t kAddressKeys[] = {0, 27, 39, 25, 417, 27, -1};
inline constexpr bool kAddressDuplicates = true;
inline constexpr int kNameIndex = 0;
inline constexpr int kMatchcodeIndex = 1;
inline constexpr int kBirthdayIndex = 2;

// btCreate of the address file under base (normally "adressen"): 1 created,
// 0 the data file exists already (nothing touched), -1 failure.
[[nodiscard]] int createAddressStore(store::StoreEngine& engine, const std::string& base);

// The layout above, for the store's probe and repair: an address file with
// other keys is damaged, and is repaired to these.
[[nodiscard]] const store::StoreLayout& addressLayout();

// True when the open store `handle` is laid out as an address file:
// 445-byte records and exactly the three keys above. An appointment file
// (196 bytes, two keys) given where the address file is expected is not,
// and must not be read as addresses.
[[nodiscard]] bool hasAddressLayout(const store::StoreEngine& engine, int handle);

// True when `path` names the address file: its file name, cut at the first
// ".", is "adressen" in any letter case ("adressen.dt", "/home/u/ADRESSEN.DT").
[[nodiscard]] bool isAddressFileName(std::string_view path);

// The names (Windows-1252 bytes) of everyone whose birthday is shown on
// day.month.year, in the order of the birthday index (by name within the
// day). Someone born on 29.02. is shown on 28.02. of a common year, after
// those born on the 28th, so that nobody's birthday is missed in three years
// out of four. Selects index 2 and leaves it selected; reads through current,
// the address book's record buffer, which afterwards holds the last record
// read. Category records (name "?...") are never listed. Empty when nobody
// has a birthday that day.
[[nodiscard]] std::vector<std::string> birthdaysOn(store::RecordAccess& access, int handle,
                                                   AddressRecord& current, int year, int month, int day);

}  // namespace orbilo::addresses
