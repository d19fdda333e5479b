/*
 * Builds the benchmark data through the store engine: settings and object names first, then the
 * fixed appointments, then day after day of ordinary ones, and last a separate address file.
 * makeBigFiles opens the appointment file and passes its handle to the helpers, which give up at
 * the first failed step. All variation comes from loop counters, so every build produces the same
 * records.
 */
#include "big_file.h"

#include <filesystem>

#include "calendar/date_calc.h"
#include "records/addresses/address_record.h"
#include "records/addresses/address_store.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "records/appointments/settings_records.h"
#include "store/engine/store_engine.h"

namespace orbilo::bench {

namespace {

constexpr int kObjects = 5;
constexpr int kSlotsPerDay = 10;
// 100000 / (5 * 10) = 2000 days.
constexpr int kDays = kAppointments / (kObjects * kSlotsPerDay);
constexpr const char* kLabels[kSlotsPerDay] = {"08.00", "09.00", "10.00", "11.00", "12.00",
                                               "13.00", "14.00", "15.00", "16.00", "17.00"};

bool add(store::StoreEngine& engine, int handle, const appointments::AppointmentRecord& rec) {
  return engine.btAdd(handle, rec.data()) == 1;
}

bool addSettings(store::StoreEngine& engine, int h) {
  appointments::AppointmentRecord rec;
  appointments::makeTimeDivisionRecord(rec, {" 1.00", " 8.00", "17.00"});
  if (!add(engine, h, rec)) return false;
  const char* names[kObjects] = {"Dr. Berger", "Dr. Kühn", "Raum 1", "Raum 2", "Labor"};
  for (int o = 0; o < kObjects; ++o) {
    rec.clear();
    rec.setPrimaryKey(appointments::objectNameKey(appointments::kFirstObject + o));
    if (!rec.setTextUtf8(names[o]) || !add(engine, h, rec)) return false;
  }
  return true;
}

bool addDay(store::StoreEngine& engine, int h, calendar::DateCalc& date, int weekday, int day) {
  const std::string sort(date.sortTextView());
  appointments::AppointmentRecord rec;
  for (int o = 0; o < kObjects; ++o) {
    const int object = appointments::kFirstObject + o;
    for (int s = 0; s < kSlotsPerDay; ++s) {
      // Cycles through four priorities: on day 0, slots s = 0 to 3 get the normal one plus 0 to 3,
      // and s = 4 starts again at plus 0.
      const int priority = appointments::kPriorityNormal + (day + s) % 4;
      rec.clear();
      rec.setDateText(sort);
      rec.setTimeText(kLabels[s]);
      if (!rec.setTextUtf8("Termin " + sort + " " + kLabels[s] + " mit einem längeren Text")) return false;
      // Keys count slots from 1 while s counts from 0; slot 0 is left for the day's topic below.
      appointments::buildAppointmentKey(rec, object, weekday, s + 1, priority);
      if (!add(engine, h, rec)) return false;
      // Picks one slot in four, shifted by day and object: on day 0 the first object gets notes at
      // s = 0, 4 and 8, the second at s = 3 and 7.
      if ((day + s + o) % 4 != 0) continue;
      (void)rec.setText("Notiz");  // a short constant fits
      // The note reuses the record just added, so it keeps that appointment's date and time; only
      // text and key are new, and the priority offset sets its key apart.
      appointments::buildNoteKey(rec, object, weekday, s + 1, priority + appointments::kNotePriorityOffset);
      if (!add(engine, h, rec)) return false;
    }
  }
  rec.clear();
  rec.setDateText(sort);
  rec.setTimeText(appointments::kTopicLabel);
  (void)rec.setText("Thema des Tages");  // a short constant fits
  appointments::buildAppointmentKey(rec, appointments::kFirstObject, weekday, 0, 0);
  return add(engine, h, rec);
}

bool addFixed(store::StoreEngine& engine, int h) {
  appointments::AppointmentRecord rec;
  for (int i = 0; i < kFixedAppointments; ++i) {
    appointments::FixedRule rule;
    // Every sixth rule (i = 5, 11, ...) is for all objects; the others go round the five objects
    // by i % 5.
    rule.objectCode = i % 6 == 5 ? appointments::kAllObjects : appointments::kFirstObject + i % 5;
    // For example i = 0 gives 0x03, i = 1 just 0x02 and i = 2 gives 0x06.
    rule.weekdayMask = static_cast<std::uint8_t>(1u << (i % 7)) | 0x02;  // always Tuesdays too
    // First days run from 2000 to 2003 and last days from 2004 to 2006, so each range includes
    // kBusyDay. Changing either formula can take rules away from that day.
    rule.firstDay = std::to_string(2000 + i % 4) + "0101";
    rule.lastDay = std::to_string(2004 + i % 3) + "1231";
    rule.periodWeeks = 1 + i % 4;
    rule.firstSlot = 1 + i % kSlotsPerDay;
    // Capped at the last slot of the day: i = 29 starts at slot 10, and 10 + 2 becomes 10.
    rule.lastSlot = std::min(kSlotsPerDay, rule.firstSlot + i % 3);
    rec.clear();
    appointments::buildFixedKey(rec, rule);
    rec.setTimeText(kLabels[rule.firstSlot - 1]);
    if (!rec.setText("Fester Termin " + std::to_string(i)) || !add(engine, h, rec)) return false;
  }
  return true;
}

bool makeAddresses(store::StoreEngine& engine, const std::string& base) {
  if (addresses::createAddressStore(engine, base) != 1) return false;
  const int h = engine.btOpen(base);
  if (h <= 0) return false;
  calendar::DateCalc date;
  (void)date.parse("01.01.1960");  // a valid constant date
  // 1960 is a leap year, so 366 steps reach 31.12. and include 29.02.
  for (int n = 0; n < 366; ++n) {
    addresses::AddressRecord rec;
    (void)rec.set(addresses::AddressRecord::kName, "Person " + std::to_string(n));     // fits the field
    (void)rec.set(addresses::AddressRecord::kBirthday, std::string(date.textView()));  // a date text fits
    rec.updateBirthdayKey();
    if (engine.btAdd(h, rec.data()) != 1) return false;
    if (date.shiftDays(1) < 0) return false;
  }
  return engine.btClose(h) == 1;
}

}  // namespace

bool makeBigFiles(const std::string& dir) {
  const std::string base = dir + "/bench";
  if (std::filesystem::exists(base + ".dt")) return true;
  store::StoreEngine engine;
  if (appointments::createAppointmentStore(engine, base) != 1) return false;
  const int h = engine.btOpen(base);
  if (h <= 0 || !addSettings(engine, h) || !addFixed(engine, h)) return false;
  calendar::DateCalc date;
  // parse and shiftDays both return the weekday of the date they arrive at, which goes into that
  // day's keys; a negative value means failure.
  int weekday = date.parse("01.01.2000");
  for (int day = 0; day < kDays; ++day) {
    // The day is written before the date moves on, so the file runs from 01.01.2000 to 22.06.2005.
    if (!addDay(engine, h, date, weekday, day)) return false;
    weekday = date.shiftDays(1);
    if (weekday < 0) return false;
  }
  if (engine.btClose(h) != 1) return false;
  return makeAddresses(engine, dir + "/adressen");
}

}  // namespace orbilo::bench
