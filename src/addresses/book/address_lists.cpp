#include "addresses/book/address_lists.h"

#include "platform/codec/search_fold.h"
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
  const std::string folded = codec::searchFold(wanted);
  const auto matches = [&] {
    if (!byName) return codec::searchFold(buffer.matchcode()) == folded;
    return codec::searchFold(buffer.name()).starts_with(folded);
  };
  const auto qualifies = [&] {
    if (!byName) return matches();
    const std::string name = codec::searchFold(buffer.name());
    return !name.empty() && !folded.empty() && name.front() == folded.front();
  };
  (void)access.select(handle, byName ? kNameIndex : kMatchcodeIndex);  // both exist in every file
  // The planner's recFirst does nothing without a time division: start the walk on the store itself.
  bool more = access.ops().btCount(handle) > 0 && access.ops().btStart(handle, buffer.data()) == 1;
  while (more && !matches()) more = store::stepForward(access, handle, buffer.data());
  if (!more) return result;
  result.found = true;
  result.first = buffer;
  while (more && qualifies()) {
    result.names.push_back(buffer.name());
    more = store::stepForward(access, handle, buffer.data());
  }
  return result;
}

}  // namespace orbilo::addresses
