/*
 * Builds and reads the settings records: time division, the two time stamps and the colours. Each
 * make function clears the whole record first and then sets the key and its values, so nothing
 * from an earlier use of the buffer remains. The read functions take the values from their offsets
 * without looking at the key; the caller must have found the right record.
 */
#include "records/appointments/settings_records.h"

#include <algorithm>

#include "calendar/clock_text.h"
#include "calendar/date_calc.h"

namespace orbilo::appointments {

namespace {

constexpr store::Field textAt(std::size_t offset) { return {offset, kTimeDivisionTextMax + 1}; }

// Used on both ways: before a write it leaves room for the terminator in the 8-byte field, and
// after a read it drops an eighth character if the field has no terminator.
std::string_view cut(std::string_view s) { return s.substr(0, std::min(s.size(), kTimeDivisionTextMax)); }

struct ColourEntry {
  ColourSlot slot;
  std::string_view key;
  Rgb fallback;
};

constexpr ColourEntry kColours[] = {
    {ColourSlot::Sunday, "FARBCODES", {255, 0, 0}},
    {ColourSlot::Weekday, "FARBCODEW", {200, 200, 200}},
    {ColourSlot::Holiday, "FARBCODEF", {120, 0, 0}},
};

const ColourEntry& entryOf(ColourSlot slot) {
  for (const auto& e : kColours)
    if (e.slot == slot) return e;
  // Reached for a value that is none of the three slots; it then counts as Sunday, so the
  // reference is valid in that case too.
  return kColours[0];
}

// The day is stored as given: the last run passes yyyymmdd, the last alarm dd.mm.yyyy, and nothing
// here converts or checks it.
void makeStamp(AppointmentRecord& rec, std::string_view key, std::string_view day, double clockTime) {
  rec.clear();
  rec.setPrimaryKey(key);
  rec.setDateText(day);
  rec.setTimeText(clockText(clockTime));
}

}  // namespace

TimeDivisionTexts initialTimeDivisionTexts() { return {" 1.00", " 8.00", "17.00"}; }

void makeTimeDivisionRecord(AppointmentRecord& rec, const TimeDivisionTexts& texts) {
  rec.clear();
  rec.setPrimaryKey(kTimeDivisionKey);
  store::writeTextUnchecked(rec.data(), textAt(kSlotLengthOffset), cut(texts.slotLength));
  store::writeTextUnchecked(rec.data(), textAt(kDayStartOffset), cut(texts.dayStart));
  store::writeTextUnchecked(rec.data(), textAt(kDayEndOffset), cut(texts.dayEnd));
}

TimeDivisionTexts timeDivisionTextsOf(const AppointmentRecord& rec) {
  auto read = [&](std::size_t offset) {
    return std::string(cut(store::readText(rec.data(), textAt(offset))));
  };
  return {read(kSlotLengthOffset), read(kDayStartOffset), read(kDayEndOffset)};
}

void makeLastRunRecord(AppointmentRecord& rec, std::string_view sortDay, double clockTime) {
  makeStamp(rec, kLastRunKey, sortDay, clockTime);
}

void makeLastAlarmRecord(AppointmentRecord& rec, std::string_view dateText, double clockTime) {
  makeStamp(rec, kLastAlarmKey, dateText, clockTime);
}

std::string clockText(double clockTime) { return calendar::formatClockTime(clockTime); }

std::string_view colourKey(ColourSlot slot) { return entryOf(slot).key; }

Rgb defaultColour(ColourSlot slot) { return entryOf(slot).fallback; }

void makeColourRecord(AppointmentRecord& rec, ColourSlot slot, Rgb colour) {
  rec.clear();
  rec.setPrimaryKey(colourKey(slot));
  rec.data()[kRedOffset] = colour.red;
  rec.data()[kGreenOffset] = colour.green;
  rec.data()[kBlueOffset] = colour.blue;
}

Rgb colourOf(const AppointmentRecord& rec) {
  return {rec.data()[kRedOffset], rec.data()[kGreenOffset], rec.data()[kBlueOffset]};
}

}  // namespace orbilo::appointments
