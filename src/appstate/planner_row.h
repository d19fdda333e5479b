#pragma once
// One row of the day planner's row table (AppState::plannerRows).
//
// The table lives in memory only; nothing of it is ever written to a file,
// so the row holds its texts whole rather than cut to a fixed width: the
// planner elides a text that does not fit when it paints it.
//
//   rowText   what the row shows (Windows-1252 bytes, as read from the record)
//   rowLabel  the slot label, "Thema" or hh.mm (empty for birthday rows)
//   rowKey    a record key, filled only by the fixed-appointment list, which
//             needs it to find the record again; keys hold raw bytes
//             (weekday masks, slot indexes), hence a byte block, not a text
//   rowKind   what the row stands for (PlannerRowKind); 0 = nothing here
//   rowAlarm  an appointment or fixed appointment of the row has an alarm:
//             a row whose picture is no bell ("BFEST", a note) shows the
//             bell as a mark beside its own picture
//
// Row kinds double as priority values (160..163, 170..173) that appointment
// entry compares with its radio-button ids: never renumber them.

#include <array>
#include <cstdint>
#include <string>

namespace orbilo::shell {

enum PlannerRowKind : std::uint16_t {
  kRowEmpty = 0,
  kRowAlarm = 1,           // "BALARM"
  kRowTopic = 2,           // "BHTHEMA"
  kRowBirthday = 3,        // "BGEBURSTAG"
  kRowFixed = 5,           // "BFEST"
  kRowFixedAndNormal = 6,  // "BFESTNORMAL"
  kRowFixedAll = 7,        // "BHGRUPPEF"
  kRowNote = 10,           // "BNOTIZ"
  kRowTopicNote = 11,      // "BNOTIZ"
  kRowPriority0 = 160,     // "BNORMAL"  .. 163 "BPRIO3"
  kRowPriority3 = 163,
  kRowNotePriority0 = 170,  // "BPRIO0N" .. 173 "BPRIO3N"
  kRowNotePriority3 = 173,
};

inline constexpr std::size_t kRowKeySize = 30;

struct PlannerRow {
  std::string rowText;
  std::string rowLabel;
  std::array<std::uint8_t, kRowKeySize> rowKey{};
  std::uint16_t rowKind = kRowEmpty;
  bool rowAlarm = false;

  friend bool operator==(const PlannerRow&, const PlannerRow&) = default;
};

}  // namespace orbilo::shell
