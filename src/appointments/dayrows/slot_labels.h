#pragma once
// The day's slot labels, built from a file's time division.
//
// Entry 0 is "Thema" (the topic row); entries 1 and up are clock times
// "%.2f", left-padded with "0" to five characters (08.00, 17.30). The list
// always holds at least two times, and its last time is the first one that
// reaches or passes the end of the day. slotCount is the number of entries,
// "Thema" included; 0 means no time division is loaded.
//
// The table has room for kSlotTableCapacity entries including the empty text
// that closes it, so at most kMaxSlotCount entries; a key holds a label of at
// most five characters. A division that would exceed either (a slot length
// not above zero, a day of a thousand slots, a time of 100 hours) comes from
// a record changed outside the program and is refused as a whole.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/appointments/record_keys.h"
#include "records/appointments/settings_records.h"

namespace orbilo::appointments {

inline constexpr int kSlotTableCapacity = 299;
inline constexpr int kMaxSlotCount = kSlotTableCapacity - 1;
inline constexpr int kSlotLabelChars = 5;

using SlotLabels = std::vector<std::string>;

// Labels for a day from `start`, in steps of `length`, up to `end` (clock
// times hours.minutes). std::nullopt when the division is refused (see above).
[[nodiscard]] std::optional<SlotLabels> buildSlotLabels(double start, double length, double end);

// The label of a clock time: "%.2f" padded to five characters.
[[nodiscard]] std::string slotLabelOf(double clockTime);

// Labels from the record texts (read as numbers the way the texts were
// always read: leading blanks accepted, reading stops at the first
// character that is not part of the number).
[[nodiscard]] std::optional<SlotLabels> slotLabelsFromTexts(const TimeDivisionTexts& texts);

// The first index whose label has the same clock value as `label`; "Thema"
// is 0. A clock label is looked up among the times only, so a day starting
// at 00.00 still gives that slot index 1, not the topic's 0. 0 when the
// label is not in the list.
[[nodiscard]] int slotIndexOf(const SlotLabels& labels, std::string_view label);

// The numeric value of a label or field text ("Thema" and other words are
// 0.00).
[[nodiscard]] double clockValueOf(std::string_view text);

}  // namespace orbilo::appointments
