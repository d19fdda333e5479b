#pragma once
// The days on which an object has something in the appointment file: an
// appointment, a topic or a note. The month and the year calendar mark them,
// and say of each how many appointments it holds (day_entries.h).
//
// Read in one walk over index 1 (object code + yyyymmdd) from "0851" + the
// first day to the last key of the last day, which steps through the records
// of each day it finds and seeks from there to the next day, on a record of
// its own through the store engine directly: no shared buffer is touched and
// no message is shown, so the walk may run while a dialog or message box is
// open. The index that was current before is selected again afterwards. The
// day is taken from the key; a key whose day is no valid date is passed over.
// A store failure ends the walk with what was found so far, and so does a
// search that lands behind where the walk was (a damaged index): both are
// told by damaged(), for the caller to report.
//
// Read when the shown months, the object, the file or the data change, never
// while painting.

#include <string_view>
#include <vector>

#include "views/calendars/day_entries.h"
#include "views/layout/day_colour.h"

namespace orbilo::store {
class StoreEngine;
}

namespace orbilo::views {

class BusyDays {
 public:
  BusyDays() = default;
  // `days` as yyyymmdd numbers, ascending; `entries` one for each day, or
  // none (the days are then marked without saying what they hold).
  explicit BusyDays(std::vector<int> days, std::vector<DayEntries> entries = {}, bool damaged = false)
      : days_(std::move(days)), entries_(std::move(entries)), damaged_(damaged) {}

  [[nodiscard]] bool contains(const CalendarDay& day) const;
  // What the day holds; nothing for a day that is not busy.
  [[nodiscard]] DayEntries entriesOn(const CalendarDay& day) const;
  [[nodiscard]] const std::vector<int>& days() const { return days_; }
  // The walk stopped on damage: the days may be incomplete.
  [[nodiscard]] bool damaged() const { return damaged_; }

 private:
  std::vector<int> days_;
  std::vector<DayEntries> entries_;
  bool damaged_ = false;
};

// The busy days of `objectCode` (851..855) from `firstSort` to `lastSort`
// (yyyymmdd, both included) in the open appointment file `handle`; none when
// no file is open (0) or the code is no object.
[[nodiscard]] BusyDays readBusyDays(store::StoreEngine& engine, int handle, int objectCode,
                                    std::string_view firstSort, std::string_view lastSort);

}  // namespace orbilo::views
