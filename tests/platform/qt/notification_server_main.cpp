// The test notification server as a program, for a dbus-daemon that starts
// it on demand. It serves the bus in DBUS_STARTER_ADDRESS, writes each
// summary it receives as a line to the file named by its argument (and
// "closed <id>" for each notification closed), and ends after a minute at
// the latest.
#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include "tests/platform/qt/notification_server.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString log = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  orbilo::testing::NotificationServer server;
  QObject::connect(&server, &orbilo::testing::NotificationServer::received_, [&server, log] {
    QFile file(log);
    if (file.open(QIODevice::Append)) file.write(server.received.back().summary.toUtf8() + "\n");
  });
  QObject::connect(&server, &orbilo::testing::NotificationServer::NotificationClosed, [log](uint id, uint) {
    QFile file(log);
    if (file.open(QIODevice::Append)) file.write("closed " + QByteArray::number(id) + "\n");
  });
  const QString address = qEnvironmentVariable("DBUS_STARTER_ADDRESS");
  if (!server.serveOn(QDBusConnection::connectToBus(address, QStringLiteral("starter")))) return 1;
  QTimer::singleShot(60000, &app, &QCoreApplication::quit);
  return app.exec();
}
