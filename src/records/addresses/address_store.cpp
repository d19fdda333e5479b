/*
 * Recognises, creates and searches address files. A birthday search turns the day into a key
 * prefix, finds the first place for it in the birthday index and walks forward while the prefix
 * matches. The caller's record serves as search key and read buffer alike, so its former content
 * is lost.
 */
#include "records/addresses/address_store.h"

#include "calendar/date_calc.h"
#include "platform/codec/ascii_case.h"
#include "store/access/record_walk.h"

namespace orbilo::addresses {

bool isAddressFileName(std::string_view path) {
  // The directory is removed before the cut at the dot, so "/a.b/adressen.dt" still yields
  // "adressen".
  const auto slash = path.rfind('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  file = file.substr(0, file.find('.'));
  return codec::asciiLower(file) == kAddressStoreName;
}

const store::StoreLayout& addressLayout() {
  static const store::StoreLayout layout = store::layoutOf(kAddressDataSize, kAddressKeys);
  return layout;
}

bool hasAddressLayout(const store::StoreEngine& engine, int handle) {
  return engine.hasLayout(handle, addressLayout());
}

int createAddressStore(store::StoreEngine& engine, const std::string& base) {
  return engine.btCreate(base, kAddressDataSize, kAddressKeys, kAddressDuplicates);
}

namespace {

// Appends the names stored under exactly day.month.
void appendBornOn(store::RecordAccess& access, int handle, AddressRecord& current, int month, int day,
                  std::vector<std::string>& names) {
  const std::string prefix = birthdayKeyPrefix(month, day);
  (void)access.select(handle, kBirthdayIndex);  // every file of this kind has the index
  // Zero bytes after the prefix put the search key ahead of every key that continues it with a
  // name.
  current.clear();
  if (!current.set(AddressRecord::kBirthdayKey, prefix)) return;
  if (access.recFind(handle, current.data()) != 1) return;
  do {
    // Also covers a find that lands on a later day: nothing is listed then.
    if (current.birthdayKey().compare(0, prefix.size(), prefix) != 0) break;
    if (!current.isCategory()) names.push_back(current.name());
  } while (store::stepForward(access, handle, current.data()));
}

}  // namespace

std::vector<std::string> birthdaysOn(store::RecordAccess& access, int handle, AddressRecord& current,
                                     int year, int month, int day) {
  std::vector<std::string> names;
  appendBornOn(access, handle, current, month, day, names);
  if (month == 2 && day == 28 && !calendar::DateCalc::isLeapYear(year))
    appendBornOn(access, handle, current, 2, 29, names);
  return names;
}

}  // namespace orbilo::addresses
