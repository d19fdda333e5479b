// The alarm's desktop notification over a private D-Bus: a running server, a
// server D-Bus starts on demand, and no bus at all.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <functional>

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

// Runs the event loop in slices of up to 20 ms until done() holds or ms have passed. The notifier
// and the in-process server share this thread, so a plain blocking wait would keep the server from
// answering. done() is called repeatedly, and once more for the result, so it must not have side
// effects.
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

class NotifierOnABus : public ::testing::Test {
 protected:
  void startBus() {
    address = bus.start();
    if (address.isEmpty()) GTEST_SKIP() << "dbus-daemon could not be started (package dbus)";
  }
  // A server in this process, on a connection of its own.
  void serve(QStringList capabilities = {QStringLiteral("actions"), QStringLiteral("body")}) {
    server = std::make_unique<NotificationServer>(std::move(capabilities));
    const QDBusConnection connection = QDBusConnection::connectToBus(address, QStringLiteral("test-server"));
    ASSERT_TRUE(connection.isConnected());
    ASSERT_TRUE(server->serveOn(connection));
  }
  void TearDown() override {
    // The server object goes while its connection still exists. The connection name is then
    // released, because connectToBus would otherwise hand the next test the old connection instead
    // of one to its own bus.
    server.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("test-server"));
  }

  // Declared before server, so it is destroyed after it and the daemon outlives its client.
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
  EXPECT_GT(notifier.pendingCalls(), 0) << "sent without waiting for the server";
  // The id becomes nonzero when the reply to Notify arrives. The server records the call before it
  // replies, so received is filled by then.
  ASSERT_TRUE(waitFor([&] { return notifier.notificationId() != 0; }));
  ASSERT_EQ(server->received.size(), 1u);
  // Valid until the next Notify, whose push_back may move the vector's elements; it is not used
  // after the second showAlarm.
  const auto& first = server->received.front();
  EXPECT_EQ(first.appName, QStringLiteral("Orbilo"));
  EXPECT_EQ(first.replacesId, 0u);
  EXPECT_EQ(first.summary, kSummary);
  EXPECT_EQ(first.body, QStringLiteral("15.03.1994   Di   10.00   Besprechung"));
  EXPECT_TRUE(first.actions.contains(QStringLiteral("default")));
  EXPECT_EQ(first.timeout, 0) << "stays until acted on";
  // Urgency 2 is "critical" in the notification specification.
  EXPECT_EQ(first.hints.value(QStringLiteral("urgency")).toInt(), 2);
  EXPECT_EQ(first.hints.value(QStringLiteral("sound-name")).toString(),
            QStringLiteral("alarm-clock-elapsed"));
  EXPECT_EQ(first.hints.value(QStringLiteral("desktop-entry")).toString(),
            QStringLiteral("de.orbilo.Orbilo"));
  const uint id = notifier.notificationId();

  notifier.showAlarm(kSummary, QStringLiteral("two lines"));
  // Waits for the reply as well as the call, so the notifier's id is settled before clicks are
  // sent.
  ASSERT_TRUE(waitFor([&] { return server->received.size() == 2u && notifier.pendingCalls() == 0; }));
  EXPECT_EQ(server->received.back().replacesId, id) << "the same notification, updated";

  server->invoke(id + 100, QStringLiteral("default"));  // someone else's notification
  server->invoke(id, QStringLiteral("default"));
  ASSERT_TRUE(waitFor([&] { return activations > 0; }));
  // The signal for id + 100 went out first. If the notifier accepted it, the wait above could end
  // at a count of 1; this extra round lets the second signal raise it to 2 and fail the check.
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
  // The line added here becomes the notification's body, as checked below.
  list->addLine("15.03.1994   Di   10.00   Besprechung");
  list->alarmsBuilt();  // not the active window: notified
  ASSERT_TRUE(waitFor([&] { return platform.notifier().notificationId() != 0; }));
  EXPECT_EQ(server->received.back().body, QStringLiteral("15.03.1994   Di   10.00   Besprechung"));
  list->snooze(15);
  ASSERT_TRUE(list->isHidden());
  ASSERT_TRUE(waitFor([&] { return !server->closed.empty(); })) << "the snoozed alarm's notification goes";

  list->addLine("15.03.1994   Di   11.00   Kunde");
  list->alarmsBuilt();
  // The second Notify alone is not enough: the id is needed for the click, and it is known only
  // after the reply.
  ASSERT_TRUE(
      waitFor([&] { return server->received.size() == 2u && platform.notifier().notificationId() != 0; }));
  server->invoke(platform.notifier().notificationId(), QStringLiteral("default"));
  ASSERT_TRUE(waitFor([&] { return list->isVisible(); }));
  // The list was built on state, so it is deleted before state, platform and clock go out of
  // scope.
  delete list;
}

TEST_F(NotifierOnABus, AServerThatIsOnlyActivatableIsStartedByTheBus) {
  const QString log = QString::fromStdString((bus.dir() / "received.log").string());
  // The service file has to be written before the daemon starts. The log path becomes the
  // program's argument, which is how a server in another process shows this test what it received.
  bus.addActivatable(QStringLiteral("org.freedesktop.Notifications"),
                     QStringLiteral(ORBILO_NOTIFICATION_SERVER), log);
  startBus();
  Notifier notifier(address);
  notifier.showAlarm(kSummary, QStringLiteral("body"));
  // The longer limit leaves time for the daemon to launch the server process.
  ASSERT_TRUE(waitFor([&] { return notifier.notificationId() != 0; }, 20000));
  QFile file(log);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The program writes its log inside Notify, before the reply that carries the id, so the line is
  // complete here. The directory is fresh, so no earlier run adds lines.
  EXPECT_EQ(file.readAll(), kSummary.toUtf8() + "\n");
}

TEST(Notifier, WithNoBusOnlyTheBeepsSound) {
  // The socket path lies in a directory that does not exist, so connecting fails.
  Notifier notifier(QStringLiteral("unix:path=/nonexistent/orbilo-test-bus"));
  EXPECT_FALSE(notifier.hasBus());
  notifier.showAlarm(kSummary, QStringLiteral("body"));
  notifier.alarmSound();
  EXPECT_EQ(notifier.pendingCalls(), 0);
  EXPECT_EQ(notifier.beepCount(), 3);
}

}  // namespace
}  // namespace orbilo::platform
