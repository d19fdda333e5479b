/*
 * Builds a small appointment file for the search tests, writes records into it and runs the dated
 * and fixed alarm searches over it. The constructor creates and opens the store and writes the
 * time division first; the put methods then add records through the same handle. Test runs pass no
 * sink and return whether something is due, while a fill collects the lines of both searches. All
 * searches of one object share its flags, so a fill or a running search affects the next one.
 */
#include "tests/alarms/search/alarm_file.h"

#include <gtest/gtest.h>

#include "calendar/date_calc.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/settings_records.h"
#include "tests/store/access/temp_store.h"

namespace orbilo::testing {

using appointments::AppointmentRecord;

AlarmFile::AlarmFile() {
  const std::string base = freshBase("alarm");
  EXPECT_EQ(appointments::createAppointmentStore(engine, base), 1);
  handle = access.recOpen(base);
  EXPECT_GT(handle, 0);
  AppointmentRecord work;
  AppointmentRecord probe;
  appointments::makeTimeDivisionRecord(work, {"1.00", "08.00", "17.00"});
  EXPECT_EQ(appointments::writeOrAdd(access, handle, work, probe), 1);
}

AlarmFile::~AlarmFile() {
  if (handle > 0) (void)access.recClose(handle);  // the test's directory goes anyway
}

// The weekday for the key comes from the date, with 0 for a day that does not parse. Every label
// but "Thema" gets slot 1, so "10.00" differs from "08.00" by its time text, not by its slot. A
// second record with the same key replaces the first.
void AlarmFile::putDated(const std::string& sortDay, const std::string& label, const std::string& text,
                         appointments::AlarmWord word, int object) {
  std::string dayText;
  calendar::DateCalc::sortTextToText(dayText, sortDay);
  calendar::DateCalc date;
  const int weekday = date.parse(dayText);
  AppointmentRecord work;
  AppointmentRecord probe;
  work.setDateText(sortDay);
  work.setTimeText(label);
  work.setObjectCodeText(appointments::objectCodeText(object));
  ASSERT_TRUE(work.setText(text));
  work.setAlarmWord(word.raw());
  const int slot = label == "Thema" ? 0 : 1;
  appointments::buildAppointmentKey(work, object, weekday < 0 ? 0 : weekday, slot,
                                    slot == 0 ? 0 : appointments::kPriorityNormal);
  ASSERT_EQ(appointments::writeOrAdd(access, handle, work, probe), 1) << text;
}

void AlarmFile::putFixed(const appointments::FixedRule& rule, const std::string& timeText,
                         const std::string& text, appointments::AlarmWord word) {
  AppointmentRecord work;
  AppointmentRecord probe;
  appointments::buildFixedKey(work, rule);
  work.setTimeText(timeText);
  ASSERT_TRUE(work.setText(text));
  work.setAlarmWord(word.raw());
  ASSERT_EQ(appointments::writeOrAdd(access, handle, work, probe), 1) << text;
}

// Saves without building a key, so the caller must have set one.
void AlarmFile::putRaw(const AppointmentRecord& rec) { ASSERT_EQ(access.recSave(handle, rec.data()), 1); }

int AlarmFile::testDated(const calendar::LocalDateTime& now) {
  return search().findDueAlarms(nullptr, alarms::SearchMode::Test, now);
}

int AlarmFile::testFixed(const calendar::LocalDateTime& now) {
  return search().findDueFixedAlarms(nullptr, alarms::SearchMode::Test, now);
}

std::vector<std::string> AlarmFile::fill(const calendar::LocalDateTime& now) {
  // One sink serves both searches, so fixed appointments follow the dated ones.
  LineSink sink;
  auto s = search();
  // Fill reports 1 whatever it finds; the lines are what counts.
  (void)s.findDueAlarms(&sink, alarms::SearchMode::Fill, now);
  (void)s.findDueFixedAlarms(&sink, alarms::SearchMode::Fill, now);
  return sink.lines;
}

}  // namespace orbilo::testing
