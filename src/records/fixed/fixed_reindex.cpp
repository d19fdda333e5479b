#include "records/fixed/fixed_reindex.h"

#include <algorithm>

#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "records/fixed/fixed_records.h"
#include "store/access/record_walk.h"

namespace orbilo::alarms {

namespace {

using appointments::AppointmentRecord;

// The highest slot index a rule's key byte holds.
constexpr int kHighestSlot = 255;

// The index in `after` of the slot `slot` of `before`; "Thema" stays 0.
std::optional<int> movedSlot(int slot, const std::vector<std::string>& before,
                             const std::vector<std::string>& after) {
  if (slot == 0) return 0;
  if (slot < 0 || static_cast<std::size_t>(slot) >= before.size()) return std::nullopt;
  const auto it = std::find(after.begin() + 1, after.end(), before[static_cast<std::size_t>(slot)]);
  if (it == after.end()) return std::nullopt;
  const int index = static_cast<int>(it - after.begin());
  if (index > kHighestSlot) return std::nullopt;
  return index;
}

bool storeComparesEqual(const AppointmentRecord& a, const AppointmentRecord& b) {
  return a.primaryKey() == b.primaryKey();
}

}  // namespace

FixedReindexPlan planFixedReindex(store::RecordAccess& access, int handle,
                                  const std::vector<std::string>& before,
                                  const std::vector<std::string>& after) {
  FixedReindexPlan plan;
  if (handle <= 0 || before.size() < 2 || after.size() < 2) return plan;
  (void)access.select(handle, appointments::kPrimaryIndex);  // every file of this kind has the index
  AppointmentRecord rec;
  rec.setPrimaryKey(std::string(1, appointments::kFixedMarker));
  if (access.recFind(handle, rec.data()) != 1) return plan;
  do {
    if (rec.primaryKeyBytes()[0] != static_cast<std::uint8_t>(appointments::kFixedMarker)) break;
    auto rule = appointments::fixedRuleOf(rec);
    if (!rule) continue;  // no rule to keep: no day shows it either
    const auto first = movedSlot(rule->firstSlot, before, after);
    const auto last = movedSlot(rule->lastSlot, before, after);
    if (!first || !last) {
      plan.misfit = rec;
      plan.moves.clear();
      return plan;
    }
    if (*first == rule->firstSlot && *last == rule->lastSlot) continue;
    rule->firstSlot = *first;
    rule->lastSlot = *last;
    AppointmentRecord moved = rec;
    appointments::buildFixedKey(moved, *rule);
    moved.setTimeText(after[static_cast<std::size_t>(*first)]);
    plan.moves.push_back({rec, moved});
  } while (store::stepForward(access, handle, rec.data()));
  return plan;
}

int applyFixedReindex(store::RecordAccess& access, int handle, const FixedReindexPlan& plan) {
  if (plan.misfit) return 0;
  std::vector<const FixedMove*> pending;
  for (const FixedMove& m : plan.moves) pending.push_back(&m);
  while (!pending.empty()) {
    // A rule whose new key is still another's old one waits for that one:
    // the slots move in one direction along the day, so some rule is always
    // free to go, and none is ever overwritten.
    const auto next = std::find_if(pending.begin(), pending.end(), [&pending](const FixedMove* m) {
      return std::none_of(pending.begin(), pending.end(), [m](const FixedMove* other) {
        return other != m && sameFixedKey(other->from, m->to);
      });
    });
    if (next == pending.end()) return 0;  // cannot happen for moves along one division
    const FixedMove& move = **next;
    AppointmentRecord found;
    if (storeComparesEqual(move.from, move.to)) {
      // The store compares keys up to their first 0 byte: a rule from the
      // topic slot keeps its place in the index, and is rewritten there.
      if (findFixedRecord(access, handle, move.from, found) &&
          access.recOverwrite(handle, move.to.data()) != 1)
        return 0;
    } else {
      if (!findFixedRecord(access, handle, move.to, found) && access.recSave(handle, move.to.data()) != 1)
        return 0;
      if (findFixedRecord(access, handle, move.from, found) && access.recDelete(handle) != 1) return 0;
    }
    pending.erase(next);
  }
  return 1;
}

}  // namespace orbilo::alarms
