#pragma once
// What the graphic overview shows in each cell, read from the appointment
// file before anything is painted.
//
// The grid is built outside the paint event, on buffers of its own (a
// private record and date calculator, the store engine read directly), so a
// paint never touches the store or the shared buffers and never shows a
// message. A record that cannot be read leaves its cell empty.
//
// Per day column one search positions index 0 at "yyyymmdd" + object and a
// walk collects the day's appointments and notes (and counts them, over all
// slots, as the calendars do); the fixed appointments of
// the object and of all objects (856) are read once per build and tested in
// memory. The result is what the old per-cell reads gave.

#include <string>
#include <vector>

#include "views/calendars/day_entries.h"
#include "views/layout/day_colour.h"

namespace orbilo::store {
class StoreEngine;
}

namespace orbilo::views {

// The picture of a slot: its appointment, else a fixed appointment.
enum class SlotMark : unsigned char { None, Alarm, Normal, Priority1, Priority2, Priority3, Fixed, FixedAll };
// The note's picture, drawn over the slot's.
enum class NoteMark : unsigned char { None, Priority0, Priority1, Priority2, Priority3 };

// Picture names of the row bitmaps ("BALARM", "BPRIO1N", ...); empty for None.
[[nodiscard]] const char* slotPictureName(SlotMark mark);
[[nodiscard]] const char* notePictureName(NoteMark mark);
// What the pictures say, in the planner's words ("wichtig", "normal, Notiz");
// empty for None.
[[nodiscard]] const char* slotMarkWords(SlotMark mark);
[[nodiscard]] const char* noteMarkWords(NoteMark mark);

struct OverviewSlot {
  SlotMark mark = SlotMark::None;
  NoteMark note = NoteMark::None;
  std::string text;  // UTF-8: the appointment's or fixed appointment's text, then the note's
};

struct OverviewDay {
  CalendarDay day;
  bool marked = false;              // same day of the month as the first column (the month marker)
  std::vector<OverviewSlot> cells;  // one per slot row
  DayEntries entries;               // of all the day's slots, shown or not (no fixed appointments)
};

struct OverviewGrid {
  std::vector<OverviewDay> days;
  int firstSlot = 1;
  bool damaged = false;  // a walk stopped on a store failure: cells may be missing
};

struct OverviewSource {
  store::StoreEngine& engine;
  int handle = 0;  // the open appointment file; 0 = none
  const std::vector<std::string>& slotLabels;
  int objectCode = 0;  // 851..855; 0 = no object (the cells stay empty)
};

// The days base + offset .. base + offset + dayColumns - 1 (none after
// 31.12.2100), each with slotRows cells from firstSlot on. Leaves index 0
// of the file selected.
[[nodiscard]] OverviewGrid buildOverviewGrid(const OverviewSource& source, const CalendarDay& base,
                                             int offset, int dayColumns, int firstSlot, int slotRows);

// The day `days` days after `base` (any real date 1900..2100 as base).
[[nodiscard]] CalendarDay dayAfter(const CalendarDay& base, int days, HolidayYears& holidays);

}  // namespace orbilo::views
