#include "addresses/book/address_lists.h"

#include "records/addresses/address_store.h"
#include "store/access/record_walk.h"

namespace orbilo::addresses {

std::vector<std::string> categoryMatchcodes(store::RecordAccess& access, int handle, AddressRecord& buffer) {
  std::vector<std::string> matchcodes;
  (void)access.select(handle, kNameIndex);  // every file of this kind has the index
  buffer.clear();
  (void)buffer.set(AddressRecord::kName, std::string(1, AddressRecord::kCategoryMarker));  // one byte fits
  if (access.recFind(handle, buffer.data()) != 1) return matchcodes;
  // "?" sorts before the letters: the category records lie together from here.
  do {
    if (!buffer.isCategory()) break;
    matchcodes.push_back(buffer.name().substr(1));
  } while (store::stepForward(access, handle, buffer.data()));
  return matchcodes;
}

SearchResult searchNames(store::RecordAccess& access, int handle, AddressRecord& buffer, bool byName,
                         const std::string& wanted) {
  SearchResult result;
  (void)access.select(handle, byName ? kNameIndex : kMatchcodeIndex);  // both exist in every file
  if (access.recFind(handle, buffer.data()) != 1) return result;
  result.found = true;
  result.first = buffer;
  const auto qualifies = [&] {
    if (!byName) return buffer.matchcode() == wanted;
    const std::string name = buffer.name();
    return !name.empty() && !wanted.empty() && name.front() == wanted.front();
  };
  while (qualifies()) {
    result.names.push_back(buffer.name());
    if (!store::stepForward(access, handle, buffer.data())) break;
  }
  return result;
}

}  // namespace orbilo::addresses
