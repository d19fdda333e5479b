// "A l a r m": its two forms, its order, acknowledging, snoozing, and the
// timer's check that opens or refills it, on a clock the test sets.
#include "alarms/list/alarm_list.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "alarms/list/alarm_check.h"
#include "dialogkit/standard_buttons.h"
#include "platform/qt/control_id.h"
#include "records/appointments/alarm_word.h"
#include "records/appointments/settings_records.h"
#include "tests/support/app_world.h"

namespace orbilo::alarms {
namespace {

using appointments::AlarmWord;
using appointments::AppointmentRecord;

// The three parts are days before, interval in minutes and start in minutes after midnight: 480 is
// 08.00, so this word rings at 09.00, 10.00 and so on, up to the appointment's time.
const std::uint32_t kHourlyFrom8 = AlarmWord::pack(0, 60, 480).raw();
const std::uint32_t kEvery5From8 = AlarmWord::pack(0, 5, 480).raw();

// The clock stands still until a test calls at(), and no search runs until it calls check() or
// show(). Every test begins on Tuesday 15.03.1994 at 09.00, one full hour after the start in the
// two alarm words above.
class AlarmList : public orbilo::testing::AppWorldTest {
 protected:
  void SetUp() override {
    openNewFile();
    setDivision(" 1.00", " 8.00", "17.00");
    at(9, 0);
  }
  // Closes a list the test left open, without acknowledging it, and lets pending events run before
  // the base class takes the world down.
  void TearDown() override {
    closeAlarmList(state);
    QCoreApplication::processEvents();
  }
  void at(int hour, int minute, int day = 15, int month = 3) {
    clock.set({1994, static_cast<std::int16_t>(month), static_cast<std::int16_t>(day),
               static_cast<std::int16_t>(hour), static_cast<std::int16_t>(minute), 3});
  }
  // Null when no list is open. Tests use that to see whether one exists, so shown(), frameTitle()
  // and acknowledge() need an open list first.
  ALARMLISTE* list() { return qobject_cast<ALARMLISTE*>(state.alarmListWindow.data()); }
  ALARMLISTE* show() { return showAlarmList(state, clock.now()); }
  bool check() { return runAlarmCheck(state, clock.now()); }
  QString shown(int id) { return platform::control<QLabel>(list(), id)->text(); }
  QString frameTitle() { return platform::control<QGroupBox>(list(), kLastFrame)->title(); }
  void acknowledge() {
    platform::control<QPushButton>(list(), dialogkit::kIdOk)->click();
    QCoreApplication::processEvents();
    // Outside a running event loop, processEvents() leaves deferred deletes in the queue. They are
    // sent by hand here, so a window that closes through deleteLater() is really gone when list()
    // is asked next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Writes the record of the last program run, from which the catch-up form takes its first day.
  // The time is a decimal with the minutes behind the point: 17.45 is a quarter to six in the
  // evening.
  void lastRun(const char* sortDay, double time) {
    AppointmentRecord rec;
    appointments::makeLastRunRecord(rec, sortDay, time);
    put(rec);
  }
};

// The order goes by the characters from the left, not by the calendar, so 02.04. comes before
// 15.03. With case ignored "arzt" precedes "Besprechung"; by plain character codes the capital B
// would come first.
TEST_F(AlarmList, LinesAreSortedAsTextWithoutRegardToCase) {
  ALARMLISTE* l = show();
  for (const char* line : {"15.03.1994   Di   10.00   Besprechung", "02.04.1994   Sa   09.00   Zahnarzt",
                           "15.03.1994   Di   10.00   arzt"})
    l->addLine(line);
  EXPECT_EQ(l->lines(), (QStringList{QStringLiteral("02.04.1994   Sa   09.00   Zahnarzt"),
                                     QStringLiteral("15.03.1994   Di   10.00   arzt"),
                                     QStringLiteral("15.03.1994   Di   10.00   Besprechung")}));
  EXPECT_EQ(l->parentWidget(), nullptr) << "no owner that could hide it";
}

TEST_F(AlarmList, TheTimerOpensItOnlyWhenAnAlarmIsDue) {
  putAppointment("19940315", "10.00", "Besprechung", 160, kHourlyFrom8);
  // 08.30 lies between the start at 08.00 and the first hourly step at 09.00, so nothing is due
  // and no window may appear.
  at(8, 30);
  EXPECT_FALSE(check());
  EXPECT_EQ(list(), nullptr);
  at(9, 0);
  EXPECT_TRUE(check());
  ASSERT_NE(list(), nullptr);
  EXPECT_EQ(list()->lines(), QStringList{QStringLiteral("15.03.1994   Di   10.00   Besprechung")});
  EXPECT_EQ(shown(107), QStringLiteral("15.03.1994"));
  EXPECT_EQ(shown(114), QStringLiteral("Di"));
  EXPECT_EQ(shown(105), QStringLiteral("09.00")) << "the clock form of every window";
  EXPECT_EQ(frameTitle(), kLastAlarmCaption);
  EXPECT_EQ(platform.notifier().beepCount(), 3) << "three beeps; no bus, so no notification";
}

// At 09.00 both alarms are due, since 60 minutes after 08.00 is a multiple of 60 and of 5. At
// 09.05 and 09.10 only the five-minute one is. The list still has two lines at 09.05 because a
// refill keeps what is there and adds no line twice; only after OK does the hourly line drop out.
TEST_F(AlarmList, ARefillAddsLinesUntilOkAndTheNextListStartsEmpty) {
  putAppointment("19940315", "10.00", "Besprechung", 160, kHourlyFrom8);
  putAppointment("19940315", "11.00", "Kunde", 160, kEvery5From8, 852);
  ASSERT_TRUE(check());
  ALARMLISTE* first = list();
  EXPECT_EQ(first->lines().size(), 2);
  at(9, 5);  // only the five-minute alarm is due now
  ASSERT_TRUE(check());
  EXPECT_EQ(list(), first) << "refilled, not a second list";
  EXPECT_EQ(first->lines().size(), 2);
  acknowledge();
  EXPECT_EQ(list(), nullptr);
  at(9, 10);
  ASSERT_TRUE(check());
  EXPECT_EQ(list()->lines(), QStringList{QStringLiteral("15.03.1994   Di   11.00   Kunde")});
}

// The stored moment is that of the list, 09.05, not the appointment's 10.00. It is read back from
// the file first and then from the labels of the next list.
TEST_F(AlarmList, OkStoresTheLastAlarmAndTheNextListShowsIt) {
  putAppointment("19940315", "10.00", "Besprechung", 160, kEvery5From8);
  at(9, 5);
  ASSERT_TRUE(check());
  acknowledge();
  const auto last = read(std::string(appointments::kLastAlarmKey));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->dateText(), "15.03.1994");
  EXPECT_EQ(last->timeText(), "9.05");
  at(9, 10);
  ASSERT_TRUE(check());
  EXPECT_EQ(frameTitle(), kLastAlarmCaption);
  EXPECT_EQ(shown(112), QStringLiteral("15.03.1994"));
  EXPECT_EQ(shown(113), QStringLiteral("09.05")) << "shown in the clock form, stored as written";
  EXPECT_EQ(shown(115), QStringLiteral("Di"));
}

// With the file closed there is nowhere to store the last alarm, yet OK must still take the window
// away.
TEST_F(AlarmList, OkWithNoFileOpenJustCloses) {
  show();
  closeFile();
  acknowledge();
  EXPECT_EQ(responder.count(), 0u);
  EXPECT_EQ(list(), nullptr);
}

TEST_F(AlarmList, EscapeAndTheProgramsEndDoNotAcknowledge) {
  show();
  // A Qt dialog closes on Escape by default. Here the list has to outlast the key, because only OK
  // counts as having seen the alarms.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(list(), &escape);
  QCoreApplication::processEvents();
  ASSERT_NE(list(), nullptr);
  closeAlarmList(state);
  EXPECT_EQ(list(), nullptr);
  // The file is still open at this point, so a missing record shows that closing the list wrote
  // nothing.
  EXPECT_FALSE(read(std::string(appointments::kLastAlarmKey)));
}

TEST_F(AlarmList, CatchUpFormTable) {
  const struct {
    const char* why;
    const char* stored;  // nullptr: no "$AUSGESCHALTEN"
    QStringList lines;
    QString day;
    // At 09.00 today an 08.00 appointment counts as missed, while one at 09.00 exactly is still to
    // come. So is today's topic, which lasts to the end of the day.
    QList<bool> stillToCome = {};  // per line: marked apart from the missed ones
  } cases[] = {
      {"three days back",
       "19940312",
       {QStringLiteral("12.03.1994   Sa   08.00   Samstag"),
        QStringLiteral("14.03.1994   Mo   16.00   Montag"), QStringLiteral("15.03.1994   Di   08.00   Frueh"),
        QStringLiteral("15.03.1994   Di   09.00   Jetzt"), QStringLiteral("15.03.1994   Di   17.00   Heute"),
        QStringLiteral("15.03.1994   Di   Thema   Tagesthema")},
       QStringLiteral("12.03.1994"),
       {false, false, false, true, true, true}},
      {"no record", nullptr, {}, {}},
      {"no date", "19940230", {}, {}},
      {"not even digits", "xx", {}, {}},
  };
  for (const auto& c : cases) {
    closeFile();
    // Every case writes the same appointments into its own file, so only the stored last run
    // differs.
    openNewFile(std::string("f") + std::to_string(&c - cases));
    setDivision(" 1.00", " 8.00", "17.00");
    putAppointment("19940311", "10.00", "davor", 160, kHourlyFrom8);
    putAppointment("19940312", "08.00", "Samstag", 160, kHourlyFrom8);
    putAppointment("19940314", "16.00", "Montag", 160, kHourlyFrom8);
    putAppointment("19940315", "17.00", "Heute", 160, kHourlyFrom8);
    putAppointment("19940315", "08.00", "Frueh", 160, kHourlyFrom8);
    putAppointment("19940315", "09.00", "Jetzt", 160, kHourlyFrom8);
    putAppointment("19940315", "Thema", "Tagesthema", 0, kHourlyFrom8);
    putAppointment("19940316", "10.00", "morgen", 160, kHourlyFrom8);
    if (c.stored) lastRun(c.stored, 17.45);
    // This flag makes show() choose the catch-up form; acknowledging the list clears it again, as
    // checked at the end of the loop.
    state.openAlarmList = true;
    ALARMLISTE* l = show();
    EXPECT_TRUE(l->isCatchUpForm()) << c.why;
    EXPECT_EQ(frameTitle(), kLastSessionCaption) << c.why;
    EXPECT_EQ(l->lines(), c.lines) << c.why;
    auto* box = platform::control<QListWidget>(l, kAlarmLines);
    QList<bool> marked;
    for (int i = 0; i < box->count(); ++i) marked << box->item(i)->data(kStillToComeRole).toBool();
    EXPECT_EQ(marked, c.stillToCome) << c.why;
    // value(i) gives false past the end of the list, so a surplus line fails a check instead of
    // reading out of range.
    for (int i = 0; i < box->count(); ++i)
      EXPECT_EQ(box->item(i)->toolTip() == kStillToComeHint, c.stillToCome.value(i)) << c.why << " " << i;
    EXPECT_EQ(shown(112), c.day) << c.why;
    if (!c.day.isEmpty()) {
      EXPECT_EQ(shown(113), QStringLiteral("17.45"));
      EXPECT_EQ(shown(115), QStringLiteral("Sa"));
    }
    acknowledge();
    EXPECT_FALSE(state.openAlarmList) << c.why;
  }
}

// The flag must win over a list that is already open: the same call turns it into the catch-up
// form and fills it from 13.03. on. Otherwise the missed Sunday appointment would never be shown.
TEST_F(AlarmList, ACatchUpAskedForWhileAListIsOpenIsDone) {
  putAppointment("19940315", "10.00", "Besprechung", 160, kHourlyFrom8);
  putAppointment("19940313", "12.00", "Sonntag", 160, kHourlyFrom8);
  lastRun("19940313", 20.00);
  ASSERT_TRUE(check());  // the timer opened the normal list during the question
  state.openAlarmList = true;
  ALARMLISTE* l = show();
  EXPECT_TRUE(l->isCatchUpForm());
  EXPECT_EQ(frameTitle(), kLastSessionCaption);
  EXPECT_EQ(l->lines(), (QStringList{QStringLiteral("13.03.1994   So   12.00   Sonntag"),
                                     QStringLiteral("15.03.1994   Di   10.00   Besprechung")}));
}

TEST_F(AlarmList, AnotherFileTakesTheOldFilesLinesAway) {
  putAppointment("19940315", "10.00", "Alte Datei", 160, kHourlyFrom8);
  ASSERT_TRUE(check());
  // The open file has to be noted before it is closed, because afterFileDialog() is given this
  // earlier state to tell that another file is open now.
  const OpenFile before = openFileOf(state);
  state.fileTitle = "TERMINE";
  closeFile();
  openNewFile("zweite");
  setDivision(" 1.00", " 8.00", "17.00");
  state.fileTitle = "ZWEITE";
  putAppointment("19940314", "10.00", "Neue Datei", 160, kHourlyFrom8);
  // The last run on 14.03. puts the new file's only appointment into the catch-up range, so the
  // expected list has one line and any line of the old file would show.
  lastRun("19940314", 18.00);
  state.openAlarmList = true;
  afterFileDialog(state, before, clock.now());
  ASSERT_NE(list(), nullptr);
  EXPECT_EQ(list()->lines(), QStringList{QStringLiteral("14.03.1994   Mo   10.00   Neue Datei")});

  // The second change ends with no file open. The catch-up flag is taken back first, so nothing
  // asks for a list and the open one has to go.
  const OpenFile second = openFileOf(state);
  state.openAlarmList = false;
  closeFile();
  afterFileDialog(state, second, clock.now());
  EXPECT_EQ(list(), nullptr) << "no file: the list closes without OK";
}

// The wake-up is called by hand instead of waiting ten minutes. At 09.10 the hourly alarm is not
// due, yet its line is still there, since snoozing is not OK. The clock label moves on to 09.10.
TEST_F(AlarmList, SnoozeHidesWithoutAcknowledgingAndComesBackRefilled) {
  putAppointment("19940315", "10.00", "Besprechung", 160, kHourlyFrom8);
  ASSERT_TRUE(check());
  list()->snooze(10);
  EXPECT_TRUE(list()->isHidden());
  EXPECT_TRUE(list()->isSnoozed());
  EXPECT_EQ(list()->snoozeIntervalMs(), 10 * 60 * 1000);
  EXPECT_FALSE(read(std::string(appointments::kLastAlarmKey))) << "not acknowledged";
  at(9, 10);
  list()->wakeUp();
  EXPECT_FALSE(list()->isHidden());
  EXPECT_FALSE(list()->isSnoozed());
  EXPECT_EQ(list()->lines().size(), 1);
  EXPECT_EQ(shown(105), QStringLiteral("09.10"));
}

// The second alarm is not due at 09.00, so the snoozed list holds one line. Its first step at
// 09.05 falls well inside the 60 minutes of snooze and must bring the window back at once, with
// the earlier line kept.
TEST_F(AlarmList, ANewAlarmEndsTheSnooze) {
  putAppointment("19940315", "10.00", "Besprechung", 160, kHourlyFrom8);
  putAppointment("19940315", "12.00", "Mittag", 160, AlarmWord::pack(0, 65, 480).raw(), 852);
  ASSERT_TRUE(check());
  list()->snooze(60);
  at(9, 5);  // 08.00 + 65 minutes
  ASSERT_TRUE(check());
  EXPECT_FALSE(list()->isSnoozed());
  EXPECT_FALSE(list()->isHidden());
  EXPECT_EQ(list()->lines().size(), 2);
}

TEST_F(AlarmList, ADoubleClickMovesThePlannerToTheDay) {
  ALARMLISTE* l = show();
  l->addLine("02.04.1994   Sa   09.00   Zahnarzt");
  auto* lines = platform::control<QListWidget>(l, kAlarmLines);
  // The signal is sent directly, so no mouse position is needed. The planner gets the date from
  // the start of the line.
  emit lines->itemDoubleClicked(lines->item(0));
  EXPECT_EQ(planner.date, QStringLiteral("02.04.1994"));
}

}  // namespace
}  // namespace orbilo::alarms
