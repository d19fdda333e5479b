/*
 * Runs a dbus-daemon as a child process whose configuration, socket and service files share one
 * fresh directory. The constructor makes the folders, addActivatable describes servers in them,
 * and start writes bus.conf, launches the daemon and returns the address it prints. The destructor
 * ends the daemon.
 */
#include "tests/platform/qt/private_bus.h"

#include <QFile>
#include <QStandardPaths>

#include "tests/support/sandbox.h"

namespace orbilo::testing {

PrivateBus::PrivateBus() : dir_(freshDirectory("bus")) {
  std::filesystem::create_directories(dir_ / "services");
}

PrivateBus::~PrivateBus() {
  if (daemon_.state() != QProcess::NotRunning) {
    daemon_.terminate();  // our own child, by its process id
    // kill follows only when the daemon has not ended within 5 seconds of being asked.
    if (!daemon_.waitForFinished(5000)) daemon_.kill();
  }
}

void PrivateBus::addActivatable(const QString& service, const QString& program, const QString& argument) {
  QFile file(QString::fromStdString((dir_ / "services" / (service.toStdString() + ".service")).string()));
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(
      QStringLiteral("[D-BUS Service]\nName=%1\nExec=%2 %3\n").arg(service, program, argument).toUtf8());
}

QString PrivateBus::start() {
  const QString exe = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
  if (exe.isEmpty()) return {};
  const QString config = QString::fromStdString((dir_ / "bus.conf").string());
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) return {};
  // The open policy lets a test server claim its name and lets clients send to it.
  file.write(
      QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig><type>session</type><listen>unix:path=%1</listen>"
                     "<servicedir>%2</servicedir>"
                     "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                     "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
          .arg(QString::fromStdString((dir_ / "socket").string()),
               QString::fromStdString((dir_ / "services").string()))
          .toUtf8());
  // Flushes the text to disk before the daemon reads it.
  file.close();
  // Without --nofork the daemon could detach from this QProcess, and the destructor could no
  // longer end it.
  daemon_.start(exe, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                      QStringLiteral("--print-address=1")});
  if (!daemon_.waitForStarted(5000)) return {};
  // The address may arrive in pieces, so output is gathered up to a newline or until 5 seconds
  // pass without more.
  QByteArray line;
  while (!line.contains('\n') && daemon_.waitForReadyRead(5000)) line += daemon_.readAllStandardOutput();
  return QString::fromUtf8(line).trimmed();
}

}  // namespace orbilo::testing
