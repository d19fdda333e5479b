// A new user's alarm, end to end in one program run and the next, on a clock
// the test moves: an appointment with an alarm, the five-minute mark passes,
// the alarm list comes with a desktop notification, the user snoozes it,
// it comes back, the user confirms it, ends the program, starts it again
// and finds "Letzter Alarm" in the list of the next alarm.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QThread>
#include <functional>

#include "alarms/list/alarm_check.h"
#include "alarms/list/alarm_list.h"
#include "appointments/dialogs/file_opening.h"
#include "appointments/planner/planner_ids.h"
#include "appointments/planner/planner_window.h"
#include "appstate/app_state.h"
#include "calendar/date_clock.h"
#include "platform/qt/autostart.h"
#include "platform/qt/config_paths.h"
#include "platform/qt/control_id.h"
#include "platform/qt/message_box.h"
#include "platform/qt/platform_services.h"
#include "records/appointments/alarm_word.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "records/appointments/settings_records.h"
#include "records/settings/settings_block.h"
#include "records/settings/settings_host.h"
#include "shell/app/main_window.h"
#include "shell/app/startup.h"
#include "store/access/message_sink.h"
#include "store/engine/store_engine.h"
#include "tests/platform/qt/notification_server.h"
#include "tests/platform/qt/private_bus.h"
#include "tests/support/sandbox.h"

namespace orbilo::testing {
namespace {

using appointments::AlarmWord;
using appointments::AppointmentRecord;

// Runs whole program starts against a real appointment file and a clock that the tests set by
// hand. makeFile writes and closes the file, then a ProgramRun builds the platform, state and main
// window, wires the alarm ticker and starts the program; a main.tick() after a clock change lets
// the ticker look for due alarms and open the list. What one run leaves behind reaches the next
// through the disk, so runs that follow one another stand in separate scopes. waitFor serves the
// notification, which arrives through the event loop.
bool waitFor(const std::function<bool()>& done, int ms = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) {
    // Bus messages are delivered by the event loop, so sleeping alone would not let the condition
    // come true.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  // Asked once more, so a condition met in the last round counts even when the time is up.
  return done();
}

// An appointment file as the user has made it: a division 08.00 to 17.00, one
// object, and "Zahnarzt" at 10.00 on 15.03.1994 with an alarm every hour
// from 08.00.
void makeFile(const std::filesystem::path& dir) {
  store::StoreEngine engine;
  store::RecordingSink sink;
  store::RecordAccess access(engine, sink, [] { return 11; });
  const std::string base = (dir / "praxis").string();
  ASSERT_EQ(appointments::createAppointmentStore(engine, base), 1);
  const int handle = access.recOpen(base);
  ASSERT_GT(handle, 0);
  AppointmentRecord work;
  AppointmentRecord probe;
  appointments::makeTimeDivisionRecord(work, {"1.00", "08.00", "17.00"});
  ASSERT_EQ(appointments::writeOrAdd(access, handle, work, probe), 1);
  work.clear();
  work.setPrimaryKey(appointments::objectNameKey(851));
  ASSERT_TRUE(work.setText("Dr. Berger"));
  ASSERT_EQ(appointments::writeOrAdd(access, handle, work, probe), 1);
  work.clear();
  work.setDateText("19940315");
  work.setTimeText("10.00");
  ASSERT_TRUE(work.setText("Zahnarzt"));
  // No days before, every 60 minutes from minute 480 (08.00). The start is not the appointment's
  // own time, so the first mark is 09.00 and the last one 10.00, when the appointment begins.
  work.setAlarmWord(AlarmWord::pack(0, 60, 480).raw());
  appointments::buildAppointmentKey(work, 851, 1, 3, appointments::kPriorityNormal);
  ASSERT_EQ(appointments::writeOrAdd(access, handle, work, probe), 1);
  EXPECT_EQ(access.recClose(handle), 1);
}

// One run of the program, as main() makes it, with the alarm check wired.
// `atQuestion` runs while the catch-up question is shown, before it is
// answered (ticks arrive inside message boxes).
class ProgramRun {
 public:
  ProgramRun(calendar::Clock& clock, const std::filesystem::path& dir, const QString& bus,
             std::function<void(ProgramRun&)> atQuestion = {})
      : platform({}, bus), state(clock, platform), main(state) {
    // The hook is ready before startProgram, because the catch-up question can be asked during the
    // start and needs both the run and its scripted answers.
    questionHook.run = this;
    questionHook.atQuestion = std::move(atQuestion);
    platform.messageBoxes().setResponder(&questionHook);
    // Both callbacks are in place before the start, so a tick that arrives inside a message box
    // there already reaches the ticker.
    main.setAlarmWatch(
        [this](const calendar::LocalDateTime& now, bool alarmsOn) { ticker.watch(now, alarmsOn); });
    main.setAlarmCheck([this](const calendar::LocalDateTime& now) { ticker.check(now); });
    shell::StartupOptions options;
    options.programPath = (dir / "bin" / "orbilo").string();
    options.commandLine = "praxis.dt";
    options.infoBox = [](QWidget*) {};
    // As in main(): the list's window lives on by itself, its pointer is not needed.
    options.openAlarmList = [this] { (void)alarms::showAlarmList(state, state.clock.now()); };
    started = shell::startProgram(state, main, options);
    QCoreApplication::sendPostedEvents();  // command 201 opens the planner
    // The cast gives null if the start opened no planner, and the destructor allows for that.
    planner = dynamic_cast<planner::DIALOGBOXFKT*>(state.planner);
  }
  // Takes the run down from the windows inwards: the list and the planner are closed and posted
  // events delivered while the state still exists, then endOfRun finishes it. The responder is
  // withdrawn last because questionHook is destroyed before platform, whose message boxes would
  // otherwise keep a pointer to it.
  ~ProgramRun() {
    alarms::closeAlarmList(state);
    if (planner) planner->close();
    QCoreApplication::sendPostedEvents();
    shell::endOfRun(state);
    platform.messageBoxes().setResponder(nullptr);
  }
  // Null without a list window, and again once a closed one has been deleted, so a pointer taken
  // earlier must not be used after that.
  [[nodiscard]] alarms::ALARMLISTE* list() const {
    return qobject_cast<alarms::ALARMLISTE*>(state.alarmListWindow.data());
  }

  struct QuestionHook final : platform::MessageBoxResponder {
    int answer(const platform::MessageRequest& request) override {
      // The hook runs before the answer is fetched, so it can still queue the answer to the very
      // question being shown.
      if (request.text.endsWith(appointments::kCatchUpQuestion) && atQuestion) atQuestion(*run);
      return answers.answer(request);
    }
    ProgramRun* run = nullptr;
    std::function<void(ProgramRun&)> atQuestion;
    platform::ScriptedResponder answers;
  };

  // The order of declaration matters: state takes platform by reference, main takes state, and the
  // ticker takes state too. Destruction runs backwards, so the ticker goes before the state it
  // refers to.
  platform::PlatformServices platform;
  QuestionHook questionHook;
  platform::ScriptedResponder& answers = questionHook.answers;
  shell::AppState state;
  shell::MainWindow main;
  alarms::AlarmTicker ticker{state};
  bool started = false;
  QPointer<planner::DIALOGBOXFKT> planner;
};

// The option flags the next start reads from the settings block.
void writeOptionFlags(calendar::Clock& clock, std::uint32_t flags) {
  platform::PlatformServices platform;
  shell::AppState state(clock, platform);
  state.setSettingsHost(std::make_unique<shell::FileSettingsHost>(
      platform::settingsHostPath(QStringLiteral("orbilo")).toStdString()));
  ASSERT_EQ(state.settings().readSettingsBlock(), 1);
  // The block is read first and written back whole, so its other settings survive the change of
  // flags.
  state.settings().block().setOptionFlags(flags);
  ASSERT_EQ(state.settings().writeSettingsBlock(), 2);
}

QString text(QWidget* w, int id) { return platform::control<QLabel>(w, id)->text(); }

TEST(AlarmWalkthrough, TheAlarmComesIsSnoozedComesBackAndIsRememberedAfterARestart) {
  const std::filesystem::path dir = freshDirectory("alarmwalk");
  // The command line names praxis.dt without a directory, so the working directory has to be the
  // one makeFile filled.
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.string())));
  makeFile(dir);
  PrivateBus bus;
  const QString address = bus.start();
  if (address.isEmpty()) GTEST_SKIP() << "dbus-daemon could not be started (package dbus)";
  NotificationServer server;
  // The server is on the bus before the program starts, so a notification has a receiver.
  ASSERT_TRUE(server.serveOn(QDBusConnection::connectToBus(address, QStringLiteral("walk-server"))));

  // 08.55 is a five-minute mark too, but the hourly alarm from 08.00 first rings at 09.00, so the
  // first tick must stay quiet.
  calendar::ManualClock clock({1994, 3, 15, 8, 55, 3});
  {
    ProgramRun run(clock, dir, address);
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.planner);
    run.planner->setChecked(planner::kCmdAlarmOn, true);  // Optionen / Alarm ein
    run.planner->setChecked(planner::kCmdAlarmOff, false);

    ASSERT_TRUE(run.state.hasAppointmentFile());
    // Ten hourly times from 08.00 to 17.00 and the topic entry make eleven.
    ASSERT_EQ(run.state.slotCount, 11);
    ASSERT_TRUE(run.planner->isChecked(planner::kCmdAlarmOn));
    run.main.tick();
    EXPECT_EQ(run.list(), nullptr) << "08:55 is no alarm moment";
    clock.set({1994, 3, 15, 9, 0, 3});
    run.main.tick();
    alarms::ALARMLISTE* list = run.list();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->lines(), QStringList{QStringLiteral("15.03.1994   Di   10.00   Zahnarzt")});
    EXPECT_EQ(list->parentWidget(), nullptr);
    ASSERT_TRUE(waitFor([&] { return !server.received.empty(); }));
    EXPECT_EQ(server.received.front().body, QStringLiteral("15.03.1994   Di   10.00   Zahnarzt"));

    run.main.tick();  // 09:00:08, the same mark again: still one line
    EXPECT_EQ(list->lines().size(), 1);

    auto* choice = list->findChild<QComboBox*>(QStringLiteral("snoozeChoice"));
    choice->setCurrentIndex(0);  // in 5 minutes
    list->findChild<QPushButton*>(QStringLiteral("snoozeButton"))->click();
    EXPECT_TRUE(list->isHidden());
    EXPECT_EQ(list->snoozeIntervalMs(), 5 * 60 * 1000);
    clock.set({1994, 3, 15, 9, 5, 3});
    list->wakeUp();  // what the snooze timer does after five minutes
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->lines().size(), 1);

    platform::control<QPushButton>(list, 1)->click();  // OK
    // OK leaves the window to a deferred delete, which has to be asked for by its event type when
    // no event loop is running; list points to a deleted object from here on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(run.list(), nullptr);
  }
  // The second run starts two minutes before the last moment of the hourly series: 480 + 2 x 60 =
  // 600 is 10.00, the appointment's own begin, which still counts.
  clock.set({1994, 3, 15, 9, 58, 0});
  {
    ProgramRun run(clock, dir, address);
    ASSERT_TRUE(run.started);
    run.planner->setChecked(planner::kCmdAlarmOn, true);  // Optionen / Alarm ein
    run.planner->setChecked(planner::kCmdAlarmOff, false);
    clock.set({1994, 3, 15, 10, 0, 2});
    run.main.tick();
    alarms::ALARMLISTE* list = run.list();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(platform::control<QGroupBox>(list, alarms::kLastFrame)->title(),
              QStringLiteral("Letzter Alarm"));
    EXPECT_EQ(text(list, 112), QStringLiteral("15.03.1994"));
    // The remembered time is 09.05, when the snoozed list came back and was confirmed, and not the
    // 09.00 mark that first opened it.
    EXPECT_EQ(text(list, 113), QStringLiteral("09.05"));
    EXPECT_EQ(text(list, 115), QStringLiteral("Di"));
    EXPECT_EQ(list->lines(), QStringList{QStringLiteral("15.03.1994   Di   10.00   Zahnarzt")});
  }
  QDBusConnection::disconnectFromBus(QStringLiteral("walk-server"));
}

TEST(AlarmWalkthrough, BeimAnmeldenStartenWritesAndRemovesTheAutostartEntry) {
  const std::filesystem::path dir = freshDirectory("autostart");
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.string())));
  makeFile(dir);
  calendar::ManualClock clock({1994, 3, 15, 8, 55, 3});
  // No bus listens at this address, so the run does without desktop notifications and needs no
  // dbus-daemon.
  const QString noBus = QStringLiteral("unix:path=/nonexistent/orbilo-test-bus");
  {
    ProgramRun run(clock, dir, noBus);
    ASSERT_TRUE(run.planner);
    auto* item = platform::control<QAction>(run.planner->menuBar(), planner::kCmdStartAtLogin);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isChecked());
    item->trigger();  // as the user chooses it in the Optionen menu
    EXPECT_TRUE(item->isChecked());
    QFile entry(platform::autostartEntryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains("--no-info-box"));
  }
  {
    ProgramRun run(clock, dir, noBus);
    auto* item = platform::control<QAction>(run.planner->menuBar(), planner::kCmdStartAtLogin);
    EXPECT_TRUE(item->isChecked()) << "the next start reads the entry";
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(QFile::exists(platform::autostartEntryPath()));
  }
}

TEST(AlarmWalkthrough, ACatchUpAnsweredAfterTheTimerOpenedTheListIsShownInIt) {
  const std::filesystem::path dir = freshDirectory("catchup");
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.string())));
  makeFile(dir);
  {
    store::StoreEngine engine;
    const int handle = engine.btOpen((dir / "praxis").string());
    ASSERT_GT(handle, 0);
    AppointmentRecord rec;
    // The last run is recorded as 14.03.1994 at 18.00. The appointment added below began at 16.00
    // that day, before that time, and is still expected in the catch-up list.
    appointments::makeLastRunRecord(rec, "19940314", 18.00);
    ASSERT_EQ(engine.btAdd(handle, rec.data()), 1);
    rec.clear();
    rec.setDateText("19940314");
    rec.setTimeText("16.00");
    ASSERT_TRUE(rec.setText("Gestern"));
    rec.setAlarmWord(AlarmWord::pack(0, 60, 480).raw());
    appointments::buildAppointmentKey(rec, 851, 0, 9, appointments::kPriorityNormal);
    ASSERT_EQ(engine.btAdd(handle, rec.data()), 1);
    ASSERT_EQ(engine.btClose(handle), 1);
  }
  calendar::ManualClock clock({1994, 3, 15, 8, 59, 58});
  // Alarms and the search for missed ones must be on before the start, since the question comes
  // while ProgramRun is being built; switching them on in the planner afterwards would be too
  // late.
  writeOptionFlags(clock, shell::kFlagAlarmOn | shell::kFlagSearchMissed | shell::kNewBlockFlags);
  bool listDuringQuestion = false;
  // Works through r and not run, whose constructor has not finished when the question appears.
  ProgramRun run(clock, dir, QStringLiteral("unix:path=/nonexistent/orbilo-test-bus"), [&](ProgramRun& r) {
    clock.set({1994, 3, 15, 9, 0, 3});  // the mark passes while the user reads the question
    r.main.tick();
    listDuringQuestion = r.list() != nullptr;
    r.answers.queueAnswer(platform::kIdYes);
  });
  ASSERT_TRUE(run.started);
  EXPECT_TRUE(listDuringQuestion) << "the timer opened the list in its normal form";
  alarms::ALARMLISTE* list = run.list();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isCatchUpForm());
  EXPECT_EQ(platform::control<QGroupBox>(list, alarms::kLastFrame)->title(),
            QStringLiteral("Letzte Sitzung"));
  EXPECT_EQ(text(list, 112), QStringLiteral("14.03.1994"));
  // The line for the 14th stands first, although the tick had put the one for the 15th into the
  // list before it.
  EXPECT_EQ(list->lines(), (QStringList{QStringLiteral("14.03.1994   Mo   16.00   Gestern"),
                                        QStringLiteral("15.03.1994   Di   10.00   Zahnarzt")}));
}

TEST(AlarmWalkthrough, AnAlarmWhoseMarkPassedDuringASuspendComesAfterwards) {
  const std::filesystem::path dir = freshDirectory("suspend");
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.string())));
  makeFile(dir);
  calendar::ManualClock clock({1994, 3, 15, 8, 57, 0});
  ProgramRun run(clock, dir, QStringLiteral("unix:path=/nonexistent/orbilo-test-bus"));
  ASSERT_TRUE(run.started);
  run.planner->setChecked(planner::kCmdAlarmOn, true);
  run.planner->setChecked(planner::kCmdAlarmOff, false);
  // Leaves 08.57 as the last look before the gap, so the next tick finds 09.00 and 09.05 both
  // passed.
  run.main.tick();
  clock.set({1994, 3, 15, 9, 7, 40});  // the lid was closed over 09:00
  // The hourly alarm is due at 09.00 and not at 09.05 or 09.07, so judging just the current time
  // would find nothing.
  run.main.tick();
  alarms::ALARMLISTE* list = run.list();
  ASSERT_NE(list, nullptr) << "the 09:00 mark is checked after the resume";
  EXPECT_EQ(list->lines(), QStringList{QStringLiteral("15.03.1994   Di   10.00   Zahnarzt")});
  EXPECT_EQ(text(list, 105), QStringLiteral("09.00")) << "the missed mark was judged at its own time";
}

}  // namespace
}  // namespace orbilo::testing
