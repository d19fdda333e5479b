// Compiled into every build; holds code only where the rules are checked.
#ifdef ORBILO_CHECK_INVARIANTS
#include "store/engine/page_cache_check.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace orbilo::store {

void cacheRuleBroken(const char* rule, const char* what) {
  std::fprintf(stderr, "PageCache: %s broken: %s\n", rule, what);
  std::abort();
}

void PageCache::checkInvariants() const {
  const std::size_t count = slots_.size();
  if (count > capacity_ && !overCapacity_) cacheRuleBroken("rule 3", "more slots than the capacity");
  // 0 = not met yet, 1 = on the use list, 2 = on the empty stack.
  std::vector<char> seen(count, 0);
  int listed = 0;
  int newer = -1;
  std::uint32_t lastAge = 0;
  for (int at = newest_; at >= 0; at = slots_[static_cast<std::size_t>(at)].older) {
    const auto i = static_cast<std::size_t>(at);
    if (i >= count) cacheRuleBroken("rule 1", "the use list names a slot that does not exist");
    if (seen[i] != 0) cacheRuleBroken("rule 1", "the use list runs in a circle");
    seen[i] = 1;
    const Slot& s = slots_[i];
    if (s.page == 0) cacheRuleBroken("rule 1", "an empty slot is on the use list");
    if (s.newer != newer) cacheRuleBroken("rule 1", "the use list's links do not match both ways");
    // Every move to the front takes a later hand-out number, so the ages
    // grow towards the oldest end (while fewer than 2^32 hand-outs separate
    // its slot's move from now, far more than any checked run makes).
    const std::uint32_t age = handOuts_ - s.movedAt;
    if (listed > 0 && age <= lastAge)
      cacheRuleBroken("rule 3", "the use list is not in the order of the moves to its front");
    lastAge = age;
    newer = at;
    ++listed;
  }
  if (newer != oldest_) cacheRuleBroken("rule 1", "the use list does not end at its oldest slot");
  if (listed != occupied_)
    cacheRuleBroken("rule 1", "the count of occupied slots is not the length of the use list");
  for (int at : empties_) {
    const auto i = static_cast<std::size_t>(at);
    if (at < 0 || i >= count) cacheRuleBroken("rule 1", "the empty stack names a slot that does not exist");
    if (seen[i] != 0) cacheRuleBroken("rule 1", "a slot is on the empty stack twice or on the use list too");
    seen[i] = 2;
    const Slot& s = slots_[i];
    if (s.page != 0 || s.file != -1) cacheRuleBroken("rule 1", "a slot on the empty stack holds a page");
    if (s.changed) cacheRuleBroken("rule 2", "an empty slot is marked changed");
    if (s.newer != -1 || s.older != -1)
      cacheRuleBroken("rule 1", "a slot on the empty stack keeps use-list links");
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (seen[i] == 0) cacheRuleBroken("rule 1", "a slot is neither on the use list nor on the empty stack");
    if (slots_[i].bytes.size() != kMaxPageSize)
      cacheRuleBroken("rule 5", "a slot without a page buffer of its own");
  }
  if (!indexed()) {
    if (where_.size() != 0) cacheRuleBroken("rule 5", "a cache searched slot by slot fills the index");
    for (std::size_t i = 0; i < count; ++i)
      for (std::size_t j = i + 1; j < count; ++j)
        if (seen[i] == 1 && seen[j] == 1 && slots_[i].file == slots_[j].file &&
            slots_[i].page == slots_[j].page)
          cacheRuleBroken("rule 1", "two slots hold the same page");
    return;
  }
  // A page held twice would make one of its slots miss here.
  if (where_.size() != static_cast<std::size_t>(occupied_))
    cacheRuleBroken("rule 5", "the index does not hold one entry for each occupied slot");
  for (int at = newest_; at >= 0; at = slots_[static_cast<std::size_t>(at)].older) {
    const Slot& s = slots_[static_cast<std::size_t>(at)];
    if (where_.find(PageSlotIndex::keyOf(s.file, s.page)) != at)
      cacheRuleBroken("rule 5", "the index does not lead to the slot of a page");
  }
}

}  // namespace orbilo::store
#endif
