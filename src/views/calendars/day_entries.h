#pragma once
// What a day holds for one object, in the words a screen reader says of its
// calendar cell: how many appointments, and whether a topic or a note.
//
// An appointment is counted as the planner shows it: the entry dialog stores
// one entered over several slots once per slot with the same text, so a run
// of consecutive slots with the same text is one appointment. Topics and
// notes are no appointments; they are told apart so that a day marked busy
// for them alone still says why.

#include <QString>
#include <string>
#include <vector>

namespace orbilo::appointments {
class AppointmentRecord;
}

namespace orbilo::views {

struct DayEntries {
  int appointments = 0;
  bool topic = false;
  bool notes = false;
  friend bool operator==(const DayEntries&, const DayEntries&) = default;
};

// Collects one day's records of one object, in any order.
class DayEntryCounter {
 public:
  // An appointment, topic or note of the day (a dated record).
  void add(const appointments::AppointmentRecord& record);
  [[nodiscard]] DayEntries entries() const;

 private:
  struct SlotText {
    int slot = 0;
    std::string text;
  };
  std::vector<SlotText> appointments_;
  bool topic_ = false;
  bool notes_ = false;
};

// ", 3 Termine", ", 1 Termin", then ", Thema"; ", Notiz" only where neither
// is said. Empty for a day without entries.
[[nodiscard]] QString spokenEntries(const DayEntries& entries);

}  // namespace orbilo::views
