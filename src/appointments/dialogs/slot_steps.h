#pragma once
// The "+" and "-" buttons of the time division and of appointment entry.
//
// Each button computes one new value with the clock-time arithmetic and takes
// it only when it keeps the dialog's limits; otherwise nothing changes.
// Values are compared on whole minutes.
//
// Time division ("Zeitraum"), controls 976 length, 970 start, 972 end:
//   977 length - 0.05, kept when at least 0.05     978 length + 0.05, at most 24.00
//   950 start - length, kept when not negative     951 start + length, at most the end
//   952 end - length, kept when not before start   953 end + length, at most 24.00
// Appointment entry ("Termineingabe"), "Von" 970 and "Bis" 972:
//   950 Von - slot length, not before the first slot
//   951 Von + slot length, not after "Bis"
//   952 Bis - slot length, not before "Von"
//   953 Bis + slot length, not after the last slot

#include <optional>
#include <string>
#include <string_view>

#include "appointments/dayrows/slot_labels.h"

namespace orbilo::appointments {

// Button ids (frozen: they are the controls' ids).
inline constexpr int kLengthDown = 977;
inline constexpr int kLengthUp = 978;
inline constexpr int kStartDown = 950;
inline constexpr int kStartUp = 951;
inline constexpr int kEndDown = 952;
inline constexpr int kEndUp = 953;

struct TimeDivisionValues {
  double length = 1.0;
  double start = 8.0;
  double end = 17.0;
};

// Applies button `buttonId` to `values`; true when the value changed.
[[nodiscard]] bool applyTimeDivisionStep(int buttonId, TimeDivisionValues& values);

// The fields of appointment entry and what bounds them.
struct EntrySpan {
  std::string from;  // "Thema" or a clock time
  std::string to;
  double slotLength = 0.5;
};

// Applies step button 950 to 953 to `span` within `labels`; true when a
// field changed. Stepping "Von" forward from "Thema" goes to the first slot,
// since "Thema" plus a slot length is a time of night that is no slot.
[[nodiscard]] bool applyEntryStep(int buttonId, EntrySpan& span, const SlotLabels& labels);

}  // namespace orbilo::appointments
