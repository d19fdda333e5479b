/*
 * Sorts slots into free and live in two passes: observe() judges each slot by its own bytes and
 * keeps its link, then resolve() follows those links to settle the candidates; mayBeTorn() stands
 * apart and keeps no state.
 */
#include "store/engine/slot_census.h"

#include <algorithm>

#include "store/engine/byte_order.h"

namespace orbilo::store {

bool mayBeTorn(std::uint64_t offset, const std::uint8_t* slot, int slotSize) {
  const auto size = static_cast<std::uint64_t>(slotSize);
  bool blank = false;
  bool written = false;
  for (std::uint64_t from = 0; from < size;) {
    // Page end relative to the slot: at offset 4000 with size 200, the parts end at 96 and 200.
    const std::uint64_t to = std::min(size, (offset + from) / kTearPage * kTearPage + kTearPage - offset);
    // A part within the link only is blank when even the link is zero.
    const std::uint64_t past = std::max<std::uint64_t>(from, 4);
    const std::uint8_t* begin = slot + (past < to ? past : from);
    const bool partBlank = std::all_of(begin, slot + to, [](std::uint8_t b) { return b == 0; });
    (partBlank ? blank : written) = true;
    from = to;
  }
  return blank && written;
}

void SlotCensus::observe(std::uint32_t n, const std::uint8_t* slot, int slotSize) {
  const std::uint32_t link = getLe32(slot);
  const bool zeros = std::all_of(slot + 4, slot + slotSize, [](std::uint8_t b) { return b == 0; });
  // The upper bound also keeps the link a valid index into state_ when resolve() follows it.
  const bool linkable = link == 0 || (link >= 2 && link <= slots() && link != n);
  state_[n] = zeros && linkable ? kCandidate : kLive;
  link_[n] = link;
}

void SlotCensus::resolve() {
  if (!state_.empty()) state_[0] = kFree;  // the end of every chain
  if (state_.size() > 1) state_[1] = kLive;
  std::vector<std::uint32_t> walk;
  for (std::uint32_t start = 2; start <= slots(); ++start) {
    if (state_[start] != kCandidate) continue;
    walk.clear();
    std::uint32_t n = start;
    while (state_[n] == kCandidate) {
      state_[n] = kWalking;
      walk.push_back(n);
      n = link_[n];
    }
    // kWalking again means a cycle; kUnknown a slot never observed.
    const State verdict = state_[n] == kFree ? kFree : kLive;
    // One verdict settles the whole chain, so no slot is walked twice: links 2, 3, 0 free both
    // slots, while 2, 3, 2 makes both live.
    for (std::uint32_t w : walk) state_[w] = verdict;
  }
}

}  // namespace orbilo::store
