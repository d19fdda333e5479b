#pragma once
// Telling live records from free slots in a data file whose counters cannot
// be trusted (after a crash). The rule:
//
//  - A slot is a free-slot candidate when its bytes after the first 4 are all
//    zero and its first 4 bytes are a link that can occur in a free list: 0,
//    or another slot's number from 2 up to the last slot of the file.
//  - A candidate is free when following the links from it passes only
//    candidates and ends at 0: a free list is a chain of such slots.
//    A chain that meets a record, leaves the file or runs in a cycle is no
//    free list, and every slot on it counts as a record.
//  - Slot 1 (key descriptors) is always live; everything else is a record.
//
// A record whose bytes are zero after its first 4 and whose first 4 bytes
// happen to form such a chain cannot be told from a free slot; every record
// the planner writes carries non-empty keys, so it does not meet that case.

#include <cstdint>
#include <vector>

namespace orbilo::store {

// The unit in which a power loss keeps or drops what was written since the
// last sync: a record that straddles such a page can land in part.
inline constexpr std::uint64_t kTearPage = 4096;

// Whether the slot at byte `offset` of its file straddles a page boundary
// and, of its parts on either side, one holds what a free slot or a never
// written stretch of the file holds there (zeros, its first 4 bytes, the
// link, excepted) while another does not: how a record looks that was torn
// while it was written into a free slot, or freed. A sound record can look
// so too (a record ending in empty fields), so this only says that the slot
// needs another witness (store_repair.cpp).
[[nodiscard]] bool mayBeTorn(std::uint64_t offset, const std::uint8_t* slot, int slotSize);

class SlotCensus {
 public:
  explicit SlotCensus(std::uint32_t slots) : state_(slots + 1, kUnknown), link_(slots + 1, 0) {}

  // Feeds slot n's bytes (slot numbers from 2).
  void observe(std::uint32_t n, const std::uint8_t* slot, int slotSize);
  // Resolves the chains; afterwards isFree() answers for every slot.
  void resolve();
  [[nodiscard]] bool isFree(std::uint32_t n) const { return state_[n] == kFree; }
  [[nodiscard]] std::uint32_t slots() const { return static_cast<std::uint32_t>(state_.size() - 1); }

 private:
  enum State : std::uint8_t { kUnknown, kCandidate, kWalking, kFree, kLive };
  std::vector<std::uint8_t> state_;
  std::vector<std::uint32_t> link_;
};

}  // namespace orbilo::store
