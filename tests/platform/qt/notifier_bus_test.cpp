// The alarm's desktop notification over a private D-Bus: a running server, a
// server D-Bus starts on demand, and no bus at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "alarms/list/alarm_list.h"
#include "appstate/app_state.h"
#include "calendar/date_clock.h"
#include "platform/qt/notifier.h"
#include "platform/qt/platform_services.h"
#include "tests/platform/qt/notification_server.h"
#include "tests/platform/qt/private_bus.h"

namespace orbilo::platform {
namespace {

using orbilo::testing::NotificationServer;

// Polls `done` while running this thread's event loop, which delivers the D-Bus replies and
// signals; a plain sleep would never let them in. processEvents() returns at once when nothing is
// pending, so the short sleep keeps the loop from spinning. The condition is evaluated once more
// at the end, so one that comes true in the last round still counts.
bool waitFor(const std::function<bool()>& done, int ms = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return done();
}

const QString kSummary = QStringLiteral("Orbilo: Alarm");

// The order of calls matters: addActivatable() if a server is to be started on demand, then
// startBus(), which sets `address`, then serve() or a Notifier, which both connect to that
// address.
class NotifierOnABus : public ::testing::Test {
 protected:
  void startBus() {
    address = bus.start();
    if (address.isEmpty()) GTEST_SKIP() << "dbus-daemon could not be started (package dbus)";
  }
  // A server in this process, on a connection of its own.
  void serve(QStringList capabilities = {QStringLiteral("actions"), QStringLiteral("body")}) {
    server = std::make_unique<NotificationServer>(std::move(capabilities));
    // A connection under its own name keeps server and notifier apart, so their messages pass
    // through the daemon as they would between two programs.
    const QDBusConnection connection = QDBusConnection::connectToBus(address, QStringLiteral("test-server"));
    ASSERT_TRUE(connection.isConnected());
    ASSERT_TRUE(server->serveOn(connection));
  }
  // connectToBus() returns an existing connection when its name is already taken. Without the
  // disconnect, the next test would get the connection to this test's bus instead of one to its
  // own.
  void TearDown() override {
    server.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("test-server"));
  }

  // Declared first and so destroyed last, after the server that uses it.
  orbilo::testing::PrivateBus bus;
  QString address;
  std::unique_ptr<NotificationServer> server;
};

TEST_F(NotifierOnABus, OneNotificationIsUpdatedInPlaceAndItsActionRuns) {
  startBus();
  serve();
  Notifier notifier(address);
  ASSERT_TRUE(notifier.hasBus());
  int activations = 0;
  notifier.setActivationHandler([&activations] { ++activations; });

  notifier.showAlarm(kSummary, QStringLiteral("15.03.1994   Di   10.00   Besprechung"));
  // No events have been processed since showAlarm(), so the reply cannot have been handled yet and
  // the call must still be pending.
  EXPECT_GT(notifier.pendingCalls(), 0) << "sent without waiting for the server";
  // The id comes with the server's reply; until then it is 0.
  ASSERT_TRUE(waitFor([&] { return notifier.notificationId() != 0; }));
  ASSERT_EQ(server->received.size(), 1u);
  const auto& first = server->received.front();
  EXPECT_EQ(first.appName, QStringLiteral("Orbilo"));
  // Zero asks for a new notification; the update below must carry the id given here instead.
  EXPECT_EQ(first.replacesId, 0u);
  EXPECT_EQ(first.summary, kSummary);
  EXPECT_EQ(first.body, QStringLiteral("15.03.1994   Di   10.00   Besprechung"));
  EXPECT_TRUE(first.actions.contains(QStringLiteral("default")));
  EXPECT_EQ(first.timeout, 0) << "stays until acted on";
  EXPECT_EQ(first.hints.value(QStringLiteral("urgency")).toInt(), 2);
  EXPECT_EQ(first.hints.value(QStringLiteral("sound-name")).toString(),
            QStringLiteral("alarm-clock-elapsed"));
  EXPECT_EQ(first.hints.value(QStringLiteral("desktop-entry")).toString(),
            QStringLiteral("de.orbilo.Orbilo"));
  const uint id = notifier.notificationId();

  notifier.showAlarm(kSummary, QStringLiteral("two lines"));
  // Receipt alone is not enough: the notifier must also have handled the reply, or the steps below
  // would run with a call still open.
  ASSERT_TRUE(waitFor([&] { return server->received.size() == 2u && notifier.pendingCalls() == 0; }));
  EXPECT_EQ(server->received.back().replacesId, id) << "the same notification, updated";

  // The foreign id goes out first. Signals from one sender keep their order, so by the time the
  // second has raised the count, the first has been dealt with and must have left it alone. The
  // extra processEvents() gives a surplus activation the chance to show.
  server->invoke(id + 100, QStringLiteral("default"));  // someone else's notification
  server->invoke(id, QStringLiteral("default"));
  ASSERT_TRUE(waitFor([&] { return activations > 0; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(activations, 1);

  notifier.withdrawAlarm();
  ASSERT_TRUE(waitFor([&] { return !server->closed.empty(); }));
  EXPECT_EQ(server->closed.front(), id);
  EXPECT_EQ(notifier.notificationId(), 0u);
}

TEST_F(NotifierOnABus, TheActionRaisesASnoozedAlarmList) {
  startBus();
  serve();
  calendar::ManualClock clock({1994, 3, 15, 9, 0, 3});
  PlatformServices platform({}, address);
  shell::AppState state(clock, platform);
  auto* list = new alarms::ALARMLISTE(state, clock.now());
  list->addLine("15.03.1994   Di   10.00   Besprechung");
  list->alarmsBuilt();  // not the active window: notified
  ASSERT_TRUE(waitFor([&] { return platform.notifier().notificationId() != 0; }));
  EXPECT_EQ(server->received.back().body, QStringLiteral("15.03.1994   Di   10.00   Besprechung"));
  list->snooze(15);
  ASSERT_TRUE(list->isHidden());
  ASSERT_TRUE(waitFor([&] { return !server->closed.empty(); })) << "the snoozed alarm's notification goes";

  list->addLine("15.03.1994   Di   11.00   Kunde");
  list->alarmsBuilt();
  // Withdrawing set the id back to 0, so the wait also covers the reply that brings the new id,
  // which invoke() needs.
  ASSERT_TRUE(
      waitFor([&] { return server->received.size() == 2u && platform.notifier().notificationId() != 0; }));
  server->invoke(platform.notifier().notificationId(), QStringLiteral("default"));
  ASSERT_TRUE(waitFor([&] { return list->isVisible(); }));
  // The list was built on `state`, so it is deleted while state, platform and clock still exist.
  delete list;
}

TEST_F(NotifierOnABus, ASnoozedAlarmListThatComesBackIsNotifiedAgain) {
  startBus();
  serve();
  calendar::ManualClock clock({1994, 3, 15, 9, 0, 3});
  PlatformServices platform({}, address);
  shell::AppState state(clock, platform);
  auto* list = new alarms::ALARMLISTE(state, clock.now());
  list->addLine("15.03.1994   Di   10.00   Besprechung");
  list->alarmsBuilt();
  ASSERT_TRUE(waitFor([&] { return platform.notifier().notificationId() != 0; }));
  list->snooze(5);
  ASSERT_TRUE(waitFor([&] { return !server->closed.empty(); }));
  // Taken after the withdrawal has arrived, so the one further notification awaited below can only
  // come from the waking list.
  const std::size_t before = server->received.size();
  const int beepsBefore = platform.notifier().beepCount();
  // The five minutes began at 9:00:03 and are over at 9:05:03, so 9:07 lies past them. The test
  // calls wakeUp() itself instead of waiting in real time.
  clock.set({1994, 3, 15, 9, 7, 0});  // no alarm moment: nothing new is found
  list->wakeUp();
  ASSERT_TRUE(waitFor([&] { return server->received.size() == before + 1; }))
      << "the end of the snooze is told as an alarm is";
  EXPECT_EQ(server->received.back().body, QStringLiteral("15.03.1994   Di   10.00   Besprechung"));
  EXPECT_EQ(server->received.back().replacesId, 0u) << "the withdrawn notice is not reused";
  // One ring counts as three beeps, so a second ring would make it six.
  EXPECT_EQ(platform.notifier().beepCount(), beepsBefore + 3) << "and rings once";
  delete list;
}

TEST_F(NotifierOnABus, TheProgramsEndWithdrawsItsNotification) {
  startBus();
  serve();
  // Kept outside the block, because the notifier that knows the id is destroyed at its end.
  uint id = 0;
  {
    Notifier notifier(address);
    notifier.showAlarm(kSummary, QStringLiteral("15.03.1994   Di   10.00   Besprechung"));
    ASSERT_TRUE(waitFor([&] { return notifier.notificationId() != 0; }));
    id = notifier.notificationId();
  }
  ASSERT_TRUE(waitFor([&] { return !server->closed.empty(); })) << "no notice outlives the program";
  // Comparing the whole vector also rules out a second close of the same notification.
  EXPECT_EQ(server->closed, std::vector<uint>{id});
}

TEST_F(NotifierOnABus, TheEndWaitsForANotificationStillOnItsWay) {
  // The server runs in a process of its own: this one does not answer while
  // the notifier waits.
  const QString log = QString::fromStdString((bus.dir() / "received.log").string());
  bus.addActivatable(QStringLiteral("org.freedesktop.Notifications"),
                     QStringLiteral(ORBILO_NOTIFICATION_SERVER), log);
  startBus();
  {
    Notifier notifier(address);
    notifier.showAlarm(kSummary, QStringLiteral("erste"));
    // Twice the usual limit, since the bus must first start the server program.
    ASSERT_TRUE(waitFor([&] { return notifier.notificationId() != 0; }, 20000));
    notifier.showAlarm(kSummary, QStringLiteral("zweite"));
    // Nothing has processed events since the second showAlarm(), so its reply is outstanding when
    // the block ends and the destructor runs.
    ASSERT_GT(notifier.pendingCalls(), 0);
  }  // ends with the update unanswered
  QFile file(log);
  // The file may not exist yet, and it grows while this polls. It is closed after each read so
  // that the next round, and the open() after the wait, can open it again.
  ASSERT_TRUE(waitFor([&] {
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = file.readAll();
    file.close();
    return text.contains("closed");
  }));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Two summaries and then the close: the update reached the server before the withdrawal did. The
  // server numbers from 1 and the update kept its id, hence "closed 1".
  EXPECT_EQ(file.readAll(), kSummary.toUtf8() + "\n" + kSummary.toUtf8() + "\nclosed 1\n");
}

TEST_F(NotifierOnABus, AServerThatIsOnlyActivatableIsStartedByTheBus) {
  const QString log = QString::fromStdString((bus.dir() / "received.log").string());
  bus.addActivatable(QStringLiteral("org.freedesktop.Notifications"),
                     QStringLiteral(ORBILO_NOTIFICATION_SERVER), log);
  startBus();
  Notifier notifier(address);
  notifier.showAlarm(kSummary, QStringLiteral("body"));
  ASSERT_TRUE(waitFor([&] { return notifier.notificationId() != 0; }, 20000));
  QFile file(log);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The notifier is still alive here, so no "closed" line has followed the summary.
  EXPECT_EQ(file.readAll(), kSummary.toUtf8() + "\n");
}

TEST(Notifier, WithNoBusOnlyTheBeepsSound) {
  Notifier notifier(QStringLiteral("unix:path=/nonexistent/orbilo-test-bus"));
  EXPECT_FALSE(notifier.hasBus());
  notifier.showAlarm(kSummary, QStringLiteral("body"));
  notifier.alarmSound();
  EXPECT_EQ(notifier.pendingCalls(), 0);
  // The three come from alarmSound() alone: showAlarm() adds no beep of its own.
  EXPECT_EQ(notifier.beepCount(), 3);
}

// Without a sound server and a usable sound card the theme sound cannot play:
// the alarm beeps all the same, and says nothing of it on stderr. The ALSA
// configuration of the test names a card that no machine has, so the sound
// fails here as it does on a machine without a card.
TEST(Notifier, ASoundThatCannotPlayPrintsNothing) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string config = (dir / "asound-missing-card.conf").string();
  {
    std::ofstream out(config);
    out << "pcm.!default { type plug slave.pcm \"hw:Missing\" }\n";
  }
  // The sound theme is looked up in XDG_DATA_DIRS, which the sandbox points
  // away: without the file nothing would even try to play.
  const std::filesystem::path theme = "/usr/share/sounds/freedesktop/stereo/alarm-clock-elapsed.oga";
  if (!std::filesystem::exists(theme)) GTEST_SKIP() << "no " << theme << " (package sound-theme-freedesktop)";
  // The environment is set before the Notifier exists, so nothing can have looked at the old
  // values on its behalf. The Pulse address names a socket that does not exist, which leaves the
  // ALSA configuration above as the way to play.
  qputenv("XDG_DATA_DIRS", "/usr/share");
  qputenv("ALSA_CONFIG_PATH", QByteArray::fromStdString(config));
  qputenv("PULSE_SERVER", "unix:/nonexistent/orbilo-test-pulse");
  const std::string captured = (dir / "notifier-stderr.txt").string();
  std::fflush(stderr);
  // The ALSA library writes its errors to the C stderr, past Qt's message handler, so the file
  // descriptor itself is redirected. Flushing before each switch keeps earlier output out of the
  // file and the captured output in it.
  const int saved = ::dup(2);
  ASSERT_GE(saved, 0);
  const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  ::dup2(file, 2);
  ::close(file);
  {
    // The notifier lives in a block of its own, so whatever it prints while being destroyed is
    // still captured.
    Notifier notifier(QStringLiteral("unix:path=/nonexistent/orbilo-test-bus"));
    notifier.alarmSound();
    notifier.alarmSound();
    EXPECT_EQ(notifier.beepCount(), 6);
  }
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::ifstream in(captured);
  const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // "ALSA lib" is how that library's own error lines begin; other output does not fail the test
  // but is shown when it does fail.
  EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
}

}  // namespace
}  // namespace orbilo::platform
