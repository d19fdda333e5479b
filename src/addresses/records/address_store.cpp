#include "address_store.h"

namespace orbilo::addresses {

int createAddressStore(store::StoreEngine& engine, const std::string& base) {
  return engine.btCreate(base, kAddressDataSize, kAddressKeys, kAddressDuplicates);
}

std::vector<std::string> birthdaysOn(store::RecordAccess& access, int handle, AddressRecord& current,
                                     int month, int day) {
  std::vector<std::string> names;
  const std::string prefix = birthdayKeyPrefix(month, day);
  (void)access.select(handle, kBirthdayIndex);
  current.clear();
  if (!current.set(AddressRecord::kBirthdayKey, prefix)) return names;
  if (access.recFind(handle, current.data()) != 1) return names;
  // At the last record btNext reads it again and only the status -1 says
  // so: stop there, it has been handled already.
  while (current.birthdayKey().compare(0, prefix.size(), prefix) == 0) {
    if (!current.isCategory()) names.push_back(current.name());
    if (access.recNext(handle, current.data()) != 1 || access.status() == -1) break;
  }
  return names;
}

}  // namespace orbilo::addresses
