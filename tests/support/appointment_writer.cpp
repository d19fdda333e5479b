/*
 * Builds appointment records for tests and stores them in an open appointment file through the
 * record access. Each builder fills a record, takes its key from the record code and hands the
 * result to record(), which does the writing for all of them. A text that cannot be set ends the
 * builder before that call, so nothing is stored for it.
 */
#include "tests/support/appointment_writer.h"

#include <gtest/gtest.h>

#include "calendar/date_calc.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/settings_records.h"

namespace orbilo::testing {

using appointments::AppointmentRecord;

int weekdayOfSortDay(const std::string& sortDay) {
  std::string dateText;
  calendar::DateCalc::sortTextToText(dateText, sortDay);
  calendar::DateCalc calc;
  const int weekday = calc.parse(dateText);
  EXPECT_GE(weekday, 0) << sortDay;
  // EXPECT_GE does not leave the function, so after the failure is recorded the caller still gets
  // a usable index, 0.
  return weekday < 0 ? 0 : weekday;
}

void AppointmentWriter::record(AppointmentRecord rec) {
  AppointmentRecord probe;
  ASSERT_EQ(appointments::writeOrAdd(access_, file_, rec, probe), 1) << rec.primaryKey();
}

void AppointmentWriter::appointment(const std::string& sortDay, const std::string& label, int slot,
                                    const std::string& text, int priority, std::uint32_t alarm, int object,
                                    bool note) {
  AppointmentRecord rec;
  rec.setDateText(sortDay);
  rec.setTimeText(label);
  ASSERT_TRUE(rec.setTextUtf8(text)) << text;
  rec.setAlarmWord(alarm);
  const int weekday = weekdayOfSortDay(sortDay);
  if (label == appointments::kTopicLabel) priority = 0;
  if (note) {
    appointments::buildNoteKey(rec, object, weekday, slot, priority);
  } else {
    appointments::buildAppointmentKey(rec, object, weekday, slot, priority);
  }
  record(rec);
}

void AppointmentWriter::fixed(const appointments::FixedRule& rule, const std::string& text,
                              std::uint32_t alarm) {
  AppointmentRecord rec;
  appointments::buildFixedKey(rec, rule);
  // The cast turns a negative firstSlot into a huge number, so this one comparison rejects both
  // ends of the range before the label is read.
  ASSERT_LT(static_cast<std::size_t>(rule.firstSlot), slotLabels_.size());
  rec.setTimeText(slotLabels_[static_cast<std::size_t>(rule.firstSlot)]);
  ASSERT_TRUE(rec.setTextUtf8(text)) << text;
  rec.setAlarmWord(alarm);
  record(rec);
}

void AppointmentWriter::objectName(int code, const std::string& name) {
  AppointmentRecord rec;
  rec.setPrimaryKey(appointments::objectNameKey(code));
  ASSERT_TRUE(rec.setTextUtf8(name)) << name;
  record(rec);
}

}  // namespace orbilo::testing
