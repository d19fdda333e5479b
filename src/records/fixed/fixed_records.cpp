/*
 * Finds, stores, checks and lists fixed appointments by walking the store's indexes.
 * findFixedRecord is the base of writeOrAddFixed: it steps through the keys the store takes as
 * equal until all 26 bytes match. fixedSlotsFree walks the dated records in index 1 instead, and
 * listFixedAppointments runs through the "#" keys of index 0. Each walk depends on the key order
 * to know where it may stop.
 */
#include "records/fixed/fixed_records.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "calendar/date_calc.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "store/access/record_walk.h"

namespace orbilo::alarms {

namespace {

using appointments::AppointmentRecord;
using calendar::DateCalc;

constexpr std::size_t kDayOffset = 4;  // in objectKey, after the object code
constexpr std::size_t kDayLength = 8;

// The key as the store compares it: up to its first 0 byte.
std::string comparedKey(const AppointmentRecord& rec) { return rec.primaryKey(); }

// An empty text counts as no digits, which keeps std::stol below from being given one.
bool isDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool sameFixedKey(const AppointmentRecord& a, const AppointmentRecord& b) {
  return std::memcmp(a.primaryKeyBytes().data(), b.primaryKeyBytes().data(), appointments::kFixedKeyLength) ==
         0;
}

bool findFixedRecord(store::RecordAccess& access, int handle, const AppointmentRecord& key,
                     AppointmentRecord& found) {
  if (handle <= 0) return false;
  (void)access.select(handle, appointments::kPrimaryIndex);  // every file of this kind has the index
  // The search runs on a copy because found is overwritten by each record read, while key is still
  // needed for the comparisons.
  found = key;
  if (access.recFind(handle, found.data()) != 1) return false;
  const std::string compared = comparedKey(key);
  do {
    if (comparedKey(found) != compared) return false;
    // Two rules starting at slot 0 and ending at slots 3 and 5 share the same 23 bytes before the
    // first 0; this test tells them apart by byte 24.
    if (sameFixedKey(found, key)) return true;
  } while (store::stepForward(access, handle, found.data()));
  return false;
}

int writeOrAddFixed(store::RecordAccess& access, int handle, const AppointmentRecord& rec) {
  AppointmentRecord current;
  // The search leaves the matching record current, and that is the one overwritten; no other store
  // call may come between. Reading into current keeps rec unchanged.
  if (findFixedRecord(access, handle, rec, current)) return access.recOverwrite(handle, rec.data());
  return access.recSave(handle, rec.data());
}

int fixedSlotsFree(store::RecordAccess& access, int handle, const AppointmentRecord& ruleRecord,
                   int objectCode) {
  const auto rule = appointments::fixedRuleOf(ruleRecord);
  if (!rule || handle <= 0) return 1;
  const std::string object = appointments::objectCodeText(objectCode);
  // fixedRuleOf has made sure of eight digits, so the conversion cannot throw and the value fits a
  // 32-bit long.
  const long lastDay = std::stol(rule->lastDay);
  (void)access.select(handle, appointments::kObjectIndex);  // every file of this kind has the index
  AppointmentRecord rec;
  auto key = rec.objectKeyBytes();
  std::memcpy(key.data(), object.data(), object.size());
  std::memcpy(key.data() + kDayOffset, rule->firstDay.data(), kDayLength);
  int result = 1;
  if (access.recFind(handle, rec.data()) == 1) {
    do {
      const auto bytes = rec.objectKeyBytes();
      const std::string_view objectKey(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      // The object code leads the key, so the first other code ends this object's records.
      if (objectKey.substr(0, 4) != object) break;
      const std::string_view day = objectKey.substr(kDayOffset, kDayLength);
      // In a do-while, continue still runs the condition, so the walk moves on to the next record.
      if (!isDigits(day)) continue;
      if (std::stol(std::string(day)) > lastDay) break;
      const std::string primary = rec.primaryKey();
      // Lets only keys with a day and object code through; a settings record such as "FARBCODES"
      // is passed over even if its objectKey holds digits.
      if (primary.size() < 12 || !isDigits(std::string_view(primary).substr(0, 12))) continue;
      std::string dayText;
      DateCalc::sortTextToText(dayText, day);
      // Weekday and slot come from the record's own key bytes. With mask 1 and slots 2 to 4, a
      // Monday record (weekday 0) in slot 3 collides; a topic, slot 0, does not.
      if (DateCalc::weekNumberInRange(rule->firstDay, rule->lastDay, dayText) != 0 &&
          rule->periodWeeks >= 1 && rule->periodWeeks <= 4 &&
          DateCalc::isOnWeeklySeries(rule->firstDay, dayText, rule->periodWeeks) &&
          DateCalc::isBitSet(rule->weekdayMask, rec.weekdayByte()) != 0 &&
          rec.slotIndexByte() >= rule->firstSlot && rec.slotIndexByte() <= rule->lastSlot) {
        result = 0;
        break;
      }
    } while (store::stepForward(access, handle, rec.data()));
  }
  (void)access.select(handle, appointments::kPrimaryIndex);  // every file of this kind has the index
  return result;
}

std::vector<FixedRow> listFixedAppointments(store::RecordAccess& access, int handle, int objectCode) {
  std::vector<FixedRow> rows;
  if (handle <= 0) return rows;
  (void)access.select(handle, appointments::kPrimaryIndex);  // every file of this kind has the index
  AppointmentRecord rec;
  // "#" alone sorts before every longer key that begins with it, so the walk starts at the first
  // rule.
  rec.setPrimaryKey(std::string(1, appointments::kFixedMarker));
  if (access.recFind(handle, rec.data()) != 1) return rows;
  do {
    if (rec.primaryKeyBytes()[0] != static_cast<std::uint8_t>(appointments::kFixedMarker)) break;
    const auto rule = appointments::fixedRuleOf(rec);
    // Rules of other objects are skipped without ending the walk, since 0856 sorts after them.
    if (!rule || (rule->objectCode != objectCode && rule->objectCode != appointments::kAllObjects)) continue;
    FixedRow row;
    row.text = rec.text().substr(0, FixedRow::kTextLength);
    row.rule = rec;
    // When 856 itself is listed the first comparison already holds, so its rules get kOwnKind.
    row.kind = rule->objectCode == objectCode ? FixedRow::kOwnKind : FixedRow::kAllKind;
    rows.push_back(std::move(row));
  } while (store::stepForward(access, handle, rec.data()));
  return rows;
}

}  // namespace orbilo::alarms
