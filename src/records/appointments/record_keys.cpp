/*
 * Builds the two index keys of an appointment record and takes them apart again. Dated records get
 * a text primaryKey with the day first and an objectKey with the object first, which gives one
 * index by day and one by object. Fixed appointments have a binary primaryKey instead, written
 * byte by byte. The readers test for digits before they convert, and return nullopt for a key of
 * another form.
 */
#include "records/appointments/record_keys.h"

#include <cstdio>

namespace orbilo::appointments {

namespace {

// Fixed appointment key layout (see the header).
constexpr std::size_t kFixedObject = 1;
// The offsets follow on from each other: code 1..4, mask 5, first day 6..13, last day 14..21, then
// three single bytes up to 24. Bytes 25..28 stay zero.
constexpr std::size_t kFixedMask = 5;
constexpr std::size_t kFixedFirstDay = 6;
constexpr std::size_t kFixedLastDay = 14;
constexpr std::size_t kFixedPeriod = 22;
constexpr std::size_t kFixedFirstSlot = 23;
constexpr std::size_t kFixedLastSlot = 24;
constexpr std::size_t kDayLength = 8;
constexpr std::size_t kCodeLength = 4;

// Dated keys (index 0): day, then object code, then the label.
constexpr std::size_t kDatedCode = kDayLength;
constexpr std::size_t kDatedLabel = kDatedKeyHeadLength;
static_assert(kDatedLabel == kDayLength + kCodeLength);

// objectKey layout of dated records.
constexpr std::size_t kObjDay = kCodeLength;
// Offsets 12, 13 and 14 are repeated as plain numbers in AppointmentRecord's weekdayByte,
// slotIndexByte and priorityByte; both places must agree.
constexpr std::size_t kObjWeekday = kCodeLength + kDayLength;
constexpr std::size_t kObjSlot = 13;
constexpr std::size_t kObjPriority = 14;

std::uint8_t byteOf(int v) { return static_cast<std::uint8_t>(v); }

// Writes no terminator and stops only at the end of the key, not of a field, so callers cut the
// day texts to eight characters first.
void copyText(std::span<std::uint8_t, 29> key, std::size_t at, std::string_view text) {
  for (std::size_t i = 0; i < text.size() && at + i < key.size(); ++i) key[at + i] = byteOf(text[i]);
}

bool allDigits(std::span<const std::uint8_t> bytes) {
  for (auto b : bytes)
    if (b < '0' || b > '9') return false;
  return true;
}

std::string textOf(std::span<const std::uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

// Does not check its input; callers must have made sure that it is all digits.
int numberOf(std::string_view digits) {
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

void buildDatedKey(AppointmentRecord& rec, int objectCode, int weekday, int slotIndex, int priority,
                   bool note) {
  const std::string code = objectCodeText(objectCode);
  const std::string day = rec.dateText();
  // Date and time text must already be in the record. "19610307", code 851 and "08.30" give
  // "19610307085108.30".
  std::string primary = day + code + rec.timeText();
  if (note) primary += kNoteSuffix;
  rec.setPrimaryKey(primary);
  rec.setObjectCodeText(code);

  // Comes before the three single bytes because it zeroes the whole objectKey.
  setObjectKeyHead(rec, objectCode, day);
  auto key = rec.objectKeyBytes();
  key[kObjWeekday] = byteOf(weekday);
  key[kObjSlot] = byteOf(slotIndex);
  key[kObjPriority] = byteOf(priority);
}

}  // namespace

std::string objectCodeText(int code) {
  char text[8];
  // The remainder keeps the code to four digits: 851 becomes "0851", 12851 becomes "2851".
  std::snprintf(text, sizeof text, "%04d", code % 10000);
  return text;
}

std::string objectNameKey(int code) {
  return isObjectCode(code) ? std::to_string(code + kObjectNameKeyOffset) : std::string();
}

bool isDatedKey(std::string_view key) {
  if (key.size() < kDatedLabel) return false;
  for (std::size_t i = 0; i < kDatedLabel; ++i)
    if (key[i] < '0' || key[i] > '9') return false;
  return true;
}

std::optional<DatedKey> parseDatedKey(std::string_view key) {
  // At least one character must follow the twelve digits, which also makes label.back() valid
  // below.
  if (key.size() <= kDatedLabel || !isDatedKey(key)) return std::nullopt;
  const auto day = calendar::CalendarDay::fromSortText(key.substr(0, kDayLength));
  if (!day) return std::nullopt;
  // The label is a view into key, so the caller's text must outlive the result.
  DatedKey parts{*day, numberOf(key.substr(kDatedCode, kCodeLength)), key.substr(kDatedLabel), false};
  if (parts.label.back() == kNoteSuffix) {
    parts.label.remove_suffix(1);
    parts.note = true;
  }
  return parts;
}

std::optional<ObjectKeyHead> parseObjectKeyHead(const AppointmentRecord& rec) {
  const auto key = rec.objectKeyBytes();
  const auto code = key.subspan(0, kCodeLength);
  const auto day = key.subspan(kObjDay, kDayLength);
  // The day is tested for digits only, not as a calendar date.
  if (!allDigits(code) || !allDigits(day)) return std::nullopt;
  return ObjectKeyHead{numberOf(textOf(code)), textOf(day)};
}

void setObjectKeyHead(AppointmentRecord& rec, int objectCode, std::string_view sortText) {
  auto key = rec.objectKeyBytes();
  std::fill(key.begin(), key.end(), 0);
  copyText(key, 0, objectCodeText(objectCode));
  copyText(key, kObjDay, sortText.substr(0, kDayLength));
}

void buildAppointmentKey(AppointmentRecord& rec, int objectCode, int weekday, int slotIndex, int priority) {
  buildDatedKey(rec, objectCode, weekday, slotIndex, priority, false);
}

void buildNoteKey(AppointmentRecord& rec, int objectCode, int weekday, int slotIndex, int priority) {
  buildDatedKey(rec, objectCode, weekday, slotIndex, priority, true);
}

void buildFixedKey(AppointmentRecord& rec, const FixedRule& rule) {
  const std::string code = objectCodeText(rule.objectCode);
  auto key = rec.primaryKeyBytes();
  std::fill(key.begin(), key.end(), 0);
  key[0] = byteOf(kFixedMarker);
  copyText(key, kFixedObject, code);
  // The mask may be 0, where a text read of the key would stop; fixed keys are therefore read as
  // raw bytes.
  key[kFixedMask] = rule.weekdayMask;
  copyText(key, kFixedFirstDay, rule.firstDay.substr(0, kDayLength));
  copyText(key, kFixedLastDay, rule.lastDay.substr(0, kDayLength));
  // One digit is stored, so 2 becomes '2' and 12 also becomes '2'.
  key[kFixedPeriod] = byteOf('0' + rule.periodWeeks % 10);
  key[kFixedFirstSlot] = byteOf(rule.firstSlot);
  key[kFixedLastSlot] = byteOf(rule.lastSlot);
  rec.setObjectCodeText(code);
}

std::optional<FixedRule> fixedRuleOf(const AppointmentRecord& rec) {
  const auto key = rec.primaryKeyBytes();
  const auto object = key.subspan(kFixedObject, 4);
  const auto first = key.subspan(kFixedFirstDay, kDayLength);
  const auto last = key.subspan(kFixedLastDay, kDayLength);
  if (key[0] != kFixedMarker || !allDigits(object) || !allDigits(first) || !allDigits(last)) {
    return std::nullopt;
  }
  FixedRule rule;
  rule.objectCode = numberOf(textOf(object));
  rule.weekdayMask = key[kFixedMask];
  rule.firstDay = textOf(first);
  rule.lastDay = textOf(last);
  rule.periodWeeks = key[kFixedPeriod] - '0';
  rule.firstSlot = key[kFixedFirstSlot];
  rule.lastSlot = key[kFixedLastSlot];
  return rule;
}

std::string fixedKeyPrefix(int objectCode) {
  // Covers key bytes 0..4, just before the weekday mask, so it matches the object's fixed
  // appointments whatever their weekdays.
  return std::string(1, kFixedMarker) + objectCodeText(objectCode);
}

}  // namespace orbilo::appointments
