/*
 * Reads the labels into start minutes once, in the constructor; the other methods only look things
 * up in what it left. span() turns slots into minutes and cover() turns minutes into slots, and
 * both use step_ where no next label marks the end.
 */
#include "appointments/ical/ics_division.h"

#include <algorithm>

#include "calendar/clock_text.h"

namespace orbilo::appointments::ical {
TimeDivision::TimeDivision(const std::vector<std::string>& labels) : labels_(labels) {
  // A blank topic keeps slots() at 0 instead of -1 for an empty list.
  if (labels_.empty()) labels_.emplace_back();
  starts_.emplace_back();
  valid_ = labels_.size() >= 2;
  for (std::size_t i = 1; i < labels_.size(); ++i) {
    const auto m = calendar::readClockText(labels_[i]);
    // The order is not checked against the topic or an unreadable label, which have no start.
    if (!m || (starts_.back() && *m <= *starts_.back())) valid_ = false;
    starts_.push_back(m);
  }
  if (starts_.size() >= 3) {
    const auto a = starts_[starts_.size() - 2], b = starts_.back();
    if (a && b && *b > *a) step_ = *b - *a;
  }
}

int TimeDivision::indexOf(const std::string& label) const {
  const auto it = std::find(labels_.begin(), labels_.end(), label);
  return it == labels_.end() ? -1 : static_cast<int>(it - labels_.begin());
}

std::optional<int> TimeDivision::start(int slot) const {
  if (slot < 1 || slot > slots()) return std::nullopt;
  return starts_[static_cast<std::size_t>(slot)];
}

int TimeDivision::slotEnd(int slot) const {
  if (const auto next = start(slot + 1)) return *next;
  return start(slot).value_or(0) + step_;
}

std::optional<std::pair<int, int>> TimeDivision::span(int first, int last,
                                                      const std::string& firstLabel) const {
  const auto from = first >= 1 && first <= slots() ? start(first) : calendar::readClockText(firstLabel);
  if (!from) return std::nullopt;
  int to = start(last + 1) ? *start(last + 1) : start(last).value_or(*from) + step_;
  // A last slot before the first would end too early, so the span becomes one step long.
  if (to <= *from) to = *from + step_;
  return std::make_pair(*from, to);
}

int TimeDivision::slotAt(int minute) const {
  int s = 1;
  while (s < slots() && *start(s + 1) <= minute) ++s;
  return s;
}

std::optional<SlotCover> TimeDivision::cover(int from, int to) const {
  const int lo = std::max(from, first()), hi = std::min(to, end());
  if (lo >= hi) return std::nullopt;
  SlotCover c;
  c.firstSlot = slotAt(lo);
  // hi is exclusive: with slots at 08.00, 09.00 and 10.00, an end of 600 must give slot 2 (minute
  // 599), not slot 3.
  c.lastSlot = slotAt(hi - 1);
  c.clipped = lo != from || hi != to;
  c.rounded = *start(c.firstSlot) != lo || slotEnd(c.lastSlot) != hi;
  return c;
}

}  // namespace orbilo::appointments::ical
