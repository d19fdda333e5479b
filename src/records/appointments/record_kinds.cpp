/*
 * Derives a record's kind from its primaryKey and zeroes the bytes that kind does not keep.
 * recordKindOf tries the "#" marker and the settings keys, then falls back to the shape of a dated
 * key. clearUnsetFields does not read the key: it takes the kind from its caller, gets the byte
 * ranges from keptBy, marks them in a mask and clears the rest. The key must therefore stand in
 * the record before its kind is asked for.
 */
#include "records/appointments/record_kinds.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>

#include "records/appointments/record_keys.h"
#include "records/appointments/settings_records.h"

namespace orbilo::appointments {

namespace {

using R = AppointmentRecord;

// A byte range a kind keeps: as a text (kept up to its terminator) or raw.
struct Keep {
  std::size_t offset;
  // For a text this is the upper limit; the part really kept is measured in clearUnsetFields.
  std::size_t size;
  bool text;
};

constexpr Keep text(store::Field f) { return {f.offset, f.size, true}; }
constexpr Keep raw(std::size_t offset, std::size_t size) { return {offset, size, false}; }

// objectKey is raw because its weekday and slot bytes may be 0: kept as a text, a Monday's key
// would end at byte 12 and lose its slot index and priority.
constexpr std::array kDated{text(R::kDateText),
                            text(R::kTimeText),
                            text(R::kObjectCode),
                            text(R::kText),
                            raw(132, 4),
                            text(R::kPrimaryKey),
                            raw(R::kObjectKey.offset, kDatedObjectKeyLength)};
// The key is raw because the first slot at byte 23 may be 0, and the last slot at byte 24 has to
// survive that.
constexpr std::array kFixed{text(R::kTimeText), text(R::kObjectCode), text(R::kText), raw(132, 4),
                            raw(R::kPrimaryKey.offset, kFixedKeyLength)};
constexpr std::array kName{text(R::kText), text(R::kPrimaryKey)};
constexpr std::array kDivision{Keep{kSlotLengthOffset, kTimeDivisionTextMax + 1, true},
                               Keep{kDayStartOffset, kTimeDivisionTextMax + 1, true},
                               Keep{kDayEndOffset, kTimeDivisionTextMax + 1, true}, text(R::kPrimaryKey)};
constexpr std::array kStamp{text(R::kDateText), text(R::kTimeText), text(R::kPrimaryKey)};
constexpr std::array kColour{raw(kRedOffset, 1), raw(kGreenOffset, 1), raw(kBlueOffset, 1),
                             text(R::kPrimaryKey)};

std::span<const Keep> keptBy(RecordKind kind) {
  switch (kind) {
    case RecordKind::Appointment:
    case RecordKind::Topic:
    case RecordKind::Note: return kDated;
    case RecordKind::Fixed: return kFixed;
    case RecordKind::ObjectName: return kName;
    case RecordKind::TimeDivision: return kDivision;
    case RecordKind::LastRun:
    case RecordKind::LastAlarm: return kStamp;
    case RecordKind::Colour: return kColour;
    case RecordKind::Unknown: break;
  }
  // The empty span makes clearUnsetFields return before it changes a byte.
  return {};
}

// "yyyymmdd" + four digits + a label, with "N" at the end for a note. The
// kind goes by the key's shape alone: a record whose digits name no day
// (changed outside the program) is still cleared as its kind.
RecordKind datedKindOf(std::string_view key) {
  // Twelve digits with no label after them stay Unknown, so such a record is not cleared.
  if (!isDatedKey(key) || key.size() == kDatedKeyHeadLength) return RecordKind::Unknown;
  const std::string_view label = key.substr(kDatedKeyHeadLength);
  // "09.00N" and "ThemaN" have six characters and end in "N", so both are notes; "Thema" itself
  // has five and goes on to the topic test.
  const bool note = label.size() > kTopicLabel.size() && label.back() == kNoteSuffix;
  if (note) return RecordKind::Note;
  return label == kTopicLabel ? RecordKind::Topic : RecordKind::Appointment;
}

bool isObjectNameKey(std::string_view key) {
  for (int code = kFirstObject; code <= kLastObject; ++code)
    if (key == objectNameKey(code)) return true;
  return false;
}

bool isColourKey(std::string_view key) {
  for (auto slot : {ColourSlot::Sunday, ColourSlot::Weekday, ColourSlot::Holiday})
    if (key == colourKey(slot)) return true;
  return false;
}

}  // namespace

RecordKind recordKindOf(const AppointmentRecord& rec) {
  const std::string key = rec.primaryKey();
  if (!key.empty() && key[0] == kFixedMarker) return RecordKind::Fixed;
  if (key == kTimeDivisionKey) return RecordKind::TimeDivision;
  if (key == kLastRunKey) return RecordKind::LastRun;
  if (key == kLastAlarmKey) return RecordKind::LastAlarm;
  if (isObjectNameKey(key)) return RecordKind::ObjectName;
  if (isColourKey(key)) return RecordKind::Colour;
  return datedKindOf(key);
}

void clearUnsetFields(AppointmentRecord& rec, RecordKind kind) {
  const auto kept = keptBy(kind);
  if (kept.empty()) return;
  std::array<std::uint8_t, R::kSize> mask{};
  for (const Keep& k : kept) {
    std::size_t size = k.size;
    // The + 1 keeps the terminator, so "09.00" keeps 6 bytes; min stops the range at the field's
    // end when the text fills it.
    if (k.text) size = std::min(size, store::textLength(rec.data() + k.offset, size) + 1);
    std::fill_n(mask.begin() + k.offset, size, std::uint8_t{1});
  }
  for (std::size_t i = 0; i < R::kSize; ++i)
    if (!mask[i]) rec.data()[i] = 0;
}

}  // namespace orbilo::appointments
