#pragma once
// The file's time division as minutes of the day, the one rule export and
// import share. Slot i (1..n) runs from its label to the next label; the
// last slot is as long as the step between the last two labels (60 minutes
// when there is one). Entry 0 is the topic ("Thema") and has no time.
//
// An event's minutes of one day become slots by clipping them to the
// division (first label to the end of the last slot) and rounding the
// start down and the end up to the slot bounds.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orbilo::appointments::ical {

// The slots an interval of one day covers, and what had to change for it.
struct SlotCover {
  int firstSlot = 1;
  int lastSlot = 1;
  bool clipped = false;  // a part lay outside the division
  bool rounded = false;  // the start or end lay inside a slot
};

class TimeDivision {
 public:
  explicit TimeDivision(const std::vector<std::string>& labels);

  // Every label after the topic is a clock time and each is later than the
  // one before; cover(), first() and end() need it.
  [[nodiscard]] bool valid() const { return valid_; }
  [[nodiscard]] int slots() const { return static_cast<int>(labels_.size()) - 1; }
  [[nodiscard]] const std::string& label(int slot) const { return labels_[static_cast<std::size_t>(slot)]; }
  // The slot index of `label` (0 for the topic); -1 when the division has none.
  [[nodiscard]] int indexOf(const std::string& label) const;
  [[nodiscard]] std::optional<int> start(int slot) const;
  [[nodiscard]] int first() const { return *start(1); }
  [[nodiscard]] int end() const { return slotEnd(slots()); }
  [[nodiscard]] int step() const { return step_; }

  // Start and end minute of slots first..last. A first slot the division
  // does not hold starts at `firstLabel`; a last one it does not hold ends
  // a step after the start. Nothing when the start is no clock time.
  [[nodiscard]] std::optional<std::pair<int, int>> span(int first, int last,
                                                        const std::string& firstLabel) const;
  // The slots that minutes [from, to) of a day fall in, clipped and
  // rounded; nothing when no part of them lies within the division.
  [[nodiscard]] std::optional<SlotCover> cover(int from, int to) const;

 private:
  [[nodiscard]] int slotAt(int minute) const;
  [[nodiscard]] int slotEnd(int slot) const;

  std::vector<std::string> labels_;
  std::vector<std::optional<int>> starts_;  // index = slot index; [0] the topic
  int step_ = 60;
  bool valid_ = false;
};

}  // namespace orbilo::appointments::ical
