// "Alarm": what it shows, its steps, and what Sichern and "Neu/Löschen" store.
#include "alarms/settings/alarm_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <vector>

#include "platform/qt/control_id.h"
#include "records/appointments/alarm_word.h"
#include "records/appointments/record_keys.h"
#include "tests/support/app_world.h"

namespace orbilo::alarms {
namespace {

using appointments::AlarmWord;
using appointments::AppointmentRecord;

// Drives the alarm dialog through its controls and compares what it shows with what gets stored.
// The fixture opens a new file, callerBuilds puts an appointment into the shared state.workRecord,
// and a dialog made afterwards takes its content from there or from a record already stored under
// the same key. Button 250 saves and 275 leaves without saving; read(kKey) then looks at the file,
// while state.workRecord shows what the caller gets back. kKey is the date 20011231, the object
// 0851 and the time 09.00 run together, so it has to match the values set in callerBuilds.
const std::string kKey = "20011231085109.00";

class AlarmDialog : public orbilo::testing::AppWorldTest {
 protected:
  void SetUp() override {
    openNewFile();
    // Quarter-hour slots from 08.00 make 08.45 a choice in the start list, which the round trip
    // picks by its label.
    setDivision(" 0.15", " 8.00", "17.00");
  }
  // The caller's record as appointment entry builds it.
  void callerBuilds(const char* text) {
    AppointmentRecord& w = state.workRecord;
    w.clear();
    w.setDateText("20011231");
    w.setTimeText("09.00");
    ASSERT_TRUE(w.setTextUtf8(text));
    // The key takes its date and time from the record, so both fields are set before this call.
    appointments::buildAppointmentKey(w, 851, 0, 5, 160);
  }
  static QString shown(TEMP_ALARM& d, int id) { return platform::control<QLabel>(&d, id)->text(); }
  static void click(TEMP_ALARM& d, int id, int times = 1) {
    for (int i = 0; i < times; ++i) platform::control<QAbstractButton>(&d, id)->click();
  }
  static void chooseStart(TEMP_ALARM& d, const char* label) {
    auto* list = platform::control<QComboBox>(&d, kStartList);
    // findText gives -1 for a label that is not in the list, and setCurrentIndex(-1) then leaves
    // no start selected.
    list->setCurrentIndex(list->findText(QString::fromLatin1(label)));
  }
};

TEST_F(AlarmDialog, NewAlarmStartsAtFiveMinutesFromTheFirstSlot) {
  callerBuilds("Zahnarzt");
  TEMP_ALARM dialog(state, nullptr);
  EXPECT_TRUE(platform::control<QRadioButton>(&dialog, kAlarmSet)->isChecked());
  EXPECT_EQ(shown(dialog, kDaysText), "0");
  EXPECT_EQ(shown(dialog, kIntervalText), "0.05");
  auto* list = platform::control<QComboBox>(&dialog, kStartList);
  EXPECT_EQ(list->currentText(), "08.00");
  EXPECT_EQ(list->count(), static_cast<int>(state.slotLabels.size()) - 1) << "no Thema";
  EXPECT_EQ(shown(dialog, 1026), "Zahnarzt");
  EXPECT_EQ(shown(dialog, 1027), "31.12.2001");
  EXPECT_EQ(shown(dialog, 1030), "Montag");
  // The dialog counts this Monday as week 53, while ISO 8601 puts it in week 1 of 2002, so an ISO
  // week function would not give this value.
  EXPECT_EQ(shown(dialog, 1028), "53");
  EXPECT_EQ(shown(dialog, 1032), "09.00");
}

TEST_F(AlarmDialog, QuarterToNineEveryHourAndAQuarterRoundTrips) {
  callerBuilds("Zahnarzt");
  {
    TEMP_ALARM dialog(state, nullptr);
    click(dialog, kDaysUp, 2);
    click(dialog, kIntervalUpButton, 14);  // 0.05 + 14 x 5 minutes = 1.15
    chooseStart(dialog, "08.45");
    EXPECT_EQ(shown(dialog, kIntervalText), "1.15");
    click(dialog, 250);
  }
  const auto stored = read(kKey);
  ASSERT_TRUE(stored);
  const AlarmWord word(stored->alarmWord());
  EXPECT_EQ(word.startMinute(), 525);
  EXPECT_EQ(word.intervalMinutes(), 75);
  EXPECT_EQ(word.daysBefore(), 2);
  EXPECT_EQ(stored->textUtf8(), "Zahnarzt") << "a new record keeps the caller's fields";
  EXPECT_EQ(state.workRecord.alarmWord(), stored->alarmWord()) << "left for the caller";

  callerBuilds("geänderter Text");
  TEMP_ALARM again(state, nullptr);
  EXPECT_EQ(shown(again, kIntervalText), "1.15");
  EXPECT_EQ(shown(again, kDaysText), "2");
  EXPECT_EQ(platform::control<QComboBox>(&again, kStartList)->currentText(), "08.45");
  EXPECT_EQ(shown(again, 1026), "Zahnarzt") << "the stored record is shown";
}

TEST_F(AlarmDialog, StepsWrapAndStop) {
  callerBuilds("X");
  TEMP_ALARM dialog(state, nullptr);
  click(dialog, kDaysDown);
  EXPECT_EQ(shown(dialog, kDaysText), "7");
  click(dialog, kDaysUp);
  EXPECT_EQ(shown(dialog, kDaysText), "0");
  click(dialog, kIntervalDownButton);
  EXPECT_EQ(shown(dialog, kIntervalText), "0.05");
  // 71 steps cover the 355 minutes from 0.05 to 6.00; the other nine show that the value stays at
  // the limit.
  click(dialog, kIntervalUpButton, 80);
  EXPECT_EQ(shown(dialog, kIntervalText), "6.00");
  platform::control<QRadioButton>(&dialog, kAlarmClear)->click();
  click(dialog, kDaysUp);
  EXPECT_TRUE(platform::control<QRadioButton>(&dialog, kAlarmSet)->isChecked()) << "a step chooses Setzen";
}

// Tab reaches each value between its "-" and "+", and a screen reader
// hears what the value counts, also after a step.
TEST_F(AlarmDialog, TabReachesTheValuesAndTheyAreNamedByWhatTheyCount) {
  callerBuilds("X");
  TEMP_ALARM dialog(state, nullptr);
  std::vector<int> chain;
  QWidget* w = &dialog;
  do {
    // The focus chain is a ring, so the walk ends when the dialog comes round again; widgets
    // without Tab focus are passed over.
    w = w->nextInFocusChain();
    if (w->focusPolicy() & Qt::TabFocus) chain.push_back(platform::controlId(w));
  } while (w != &dialog);
  const std::vector<int> values{kDaysDown,           kDaysText,     kDaysUp,
                                kIntervalDownButton, kIntervalText, kIntervalUpButton};
  const auto first = std::find(chain.begin(), chain.end(), kDaysDown);
  ASSERT_NE(first, chain.end());
  // Fewer than six widgets from the first one on give a shorter vector and a failed comparison
  // instead of a read past the end.
  EXPECT_EQ(std::vector<int>(first, first + std::min<std::ptrdiff_t>(6, chain.end() - first)), values);
  click(dialog, kDaysUp);
  click(dialog, kIntervalUpButton);
  EXPECT_EQ(platform::control<QLabel>(&dialog, kDaysText)->accessibleName(),
            QStringLiteral("Tage vorher: 1"));
  EXPECT_EQ(platform::control<QLabel>(&dialog, kIntervalText)->accessibleName(),
            QStringLiteral("Alle 0.10 Std/min"));
}

TEST_F(AlarmDialog, NeuLoeschenStoresTheRecordWithoutAlarm) {
  // Priority 161 differs from the caller's 160, so the check below tells whether the stored record
  // was kept or replaced by the caller's.
  putAppointment("20011231", "09.00", "Zahnarzt", 161, AlarmWord::pack(1, 30, 480).raw());
  callerBuilds("Zahnarzt");
  {
    TEMP_ALARM dialog(state, nullptr);
    EXPECT_EQ(shown(dialog, kIntervalText), "0.30");
    platform::control<QRadioButton>(&dialog, kAlarmClear)->click();
    EXPECT_EQ(shown(dialog, kIntervalText), "0.05");
    click(dialog, 250);
  }
  const auto stored = read(kKey);
  ASSERT_TRUE(stored) << "the record itself remains";
  EXPECT_EQ(stored->alarmWord(), 0u);
  EXPECT_EQ(stored->priorityByte(), 161);
  EXPECT_EQ(state.workRecord.alarmWord(), 0u);
}

TEST_F(AlarmDialog, ZurueckStoresNothingButKeepsAClearedWord) {
  putAppointment("20011231", "09.00", "Zahnarzt", 160, AlarmWord::pack(1, 30, 480).raw());
  callerBuilds("Zahnarzt");
  {
    TEMP_ALARM dialog(state, nullptr);
    platform::control<QRadioButton>(&dialog, kAlarmClear)->click();
    click(dialog, 275);
  }
  EXPECT_EQ(read(kKey)->alarmWord(), AlarmWord::pack(1, 30, 480).raw());
  // The caller's record ends at 0 even though the file still holds the half-hour alarm, so the two
  // no longer agree after leaving this way.
  EXPECT_EQ(state.workRecord.alarmWord(), 0u);
}

TEST_F(AlarmDialog, FixedAppointmentShowsItsWeekdaysAndNoPlaceholders) {
  AppointmentRecord& w = state.workRecord;
  w.clear();
  // 0x11 sets bits 0 and 4, which the dialog shows as Mo and Fr. Such a record covers a span of
  // dates, so the date field shows a caption and the week stays empty.
  appointments::buildFixedKey(w, {856, 0x11, "20020101", "20020630", 2, 3, 5});
  w.setTimeText("08.30");
  ASSERT_TRUE(w.setTextUtf8("Jour fixe"));
  TEMP_ALARM dialog(state, nullptr);
  EXPECT_EQ(shown(dialog, 1027), "Fester Termin");
  EXPECT_EQ(shown(dialog, 1030), "Mo, Fr");
  EXPECT_EQ(shown(dialog, 1028), "");
  EXPECT_EQ(shown(dialog, 1029), "") << "no week caption without a week";
  EXPECT_EQ(shown(dialog, 1026), "Jour fixe");
  for (const int id : {1026, 1027, 1028, 1029, 1030, 1032})
    EXPECT_FALSE(shown(dialog, id).contains(QLatin1Char('#'))) << id;
}

TEST_F(AlarmDialog, TimerReusingTheSharedBuffersMeanwhileChangesNothingStored) {
  putAppointment("20011231", "15.00", "Anderer Termin", 163);
  callerBuilds("Zahnarzt");
  TEMP_ALARM dialog(state, nullptr);
  // The shared record now names the 15.00 appointment. Saving has to go by what the dialog took
  // over when it was made; working from state.workRecord here would put the alarm under the wrong
  // key and leave 09.00 without a record.
  state.workRecord.clear();  // what the alarm search leaves behind
  state.workRecord.setPrimaryKey("20011231085115.00");
  state.probeRecord = state.workRecord;
  click(dialog, kDaysUp);
  click(dialog, 250);
  EXPECT_EQ(read(kKey)->textUtf8(), "Zahnarzt");
  EXPECT_EQ(read("20011231085115.00")->textUtf8(), "Anderer Termin");
  EXPECT_EQ(read("20011231085115.00")->alarmWord(), 0u);
}

}  // namespace
}  // namespace orbilo::alarms
