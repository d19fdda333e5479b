/*
 * Gives the current process a session bus, optionally with a running Secret Service, and takes
 * both away on destruction. The steps of start build on each other: the bus address goes into the
 * environment before the daemon is launched, the daemon gets its password, and then the bus is
 * polled until the service name appears. A step that fails returns its reason as text. The
 * environment variable and the Qt connection name belong to the whole process, so two such objects
 * must not live at once.
 */
#include "tests/platform/keyring/secret_service.h"

#include <sys/stat.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QStandardPaths>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace orbilo::testing {

SecretService::~SecretService() {
  // The daemon is stopped here, while the bus it uses still exists; bus_ is destroyed only after
  // this body.
  if (keyring_.state() != QProcess::NotRunning) {
    keyring_.terminate();  // our own child, by its process id
    if (!keyring_.waitForFinished(5000)) keyring_.kill();
  }
  // Qt keeps connections by name for the whole process. If this one stayed, the next object would
  // get the old connection back instead of one to its new bus.
  QDBusConnection::disconnectFromBus(QStringLiteral("orbilo-secret-service"));
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

std::string SecretService::start(bool withKeyring) {
  const QString address = bus_.start();
  if (address.isEmpty()) return "dbus-daemon cannot be started (package dbus-daemon, scripts/install-deps)";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8().constData(), 1);
  if (!withKeyring) return {};
  const QString daemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
  if (daemon.isEmpty())
    return "gnome-keyring-daemon is not installed (package gnome-keyring, scripts/install-deps)";
  if (QStandardPaths::findExecutable(QStringLiteral("secret-tool")).isEmpty())
    return "secret-tool is not installed (package libsecret-tools, scripts/install-deps)";
  // Its control socket goes below XDG_RUNTIME_DIR, which must be the user's own.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
    std::filesystem::create_directories(runtime);
    ::chmod(runtime, 0700);
  }
  // Error output is merged in so that the message at the end of start can quote it.
  keyring_.setProcessChannelMode(QProcess::MergedChannels);
  keyring_.start(daemon, {QStringLiteral("--foreground"), QStringLiteral("--replace"),
                          QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
  if (!keyring_.waitForStarted(5000)) return "gnome-keyring-daemon did not start";
  keyring_.write("orbilo-test-keyring");  // the login keyring's password, on standard input
  keyring_.waitForBytesWritten(5000);     // written by the event loop otherwise, which does not run here
  // Closing the channel gives the daemon its end of input, so it must follow the write.
  keyring_.closeWriteChannel();
  QDBusConnection connection =
      QDBusConnection::connectToBus(address, QStringLiteral("orbilo-secret-service"));
  // A started process is not yet a registered service. The loop waits about 5 seconds, 100 times
  // 50 ms, and tests isConnected first because interface() is null without a connection.
  for (int i = 0; i < 100; ++i) {
    if (connection.isConnected() &&
        connection.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value())
      return {};
    if (keyring_.state() == QProcess::NotRunning) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  keyring_.waitForReadyRead(100);
  return "gnome-keyring-daemon did not offer the Secret Service: " + keyring_.readAll().toStdString();
}

}  // namespace orbilo::testing
