#include "platform/qt/instance_lock.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>

#include "platform/qt/config_paths.h"

namespace orbilo::platform {
namespace {

const QByteArray kRaise = "raise";
const QByteArray kOpen = "open ";

// The display this start runs on, as a part of a socket name: only letters,
// digits and the dash stay (":0" gives "0", "wayland-0" stays).
QString displayPart() {
  QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
  if (display.isEmpty()) display = qEnvironmentVariable("DISPLAY");
  display.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]")));
  return display.isEmpty() ? QString() : QLatin1Char('-') + display;
}

}  // namespace

InstanceLock::InstanceLock(const QString& program, const QString& directory) {
  const QString lockDir = directory.isEmpty() ? configDirectory() : directory;
  const QString socketDir = directory.isEmpty() ? runtimeDirectory() : directory;
  path_ = lockDir + QStringLiteral("/orbilo-") + program + QStringLiteral(".lock");
  socketPath_ = socketDir + QStringLiteral("/orbilo-") + program + displayPart() + QStringLiteral(".sock");
}

InstanceLock::~InstanceLock() {
  // The lock file is released only after this body, so the socket name is gone before another
  // process can take the lock and listen on it.
  if (server_) server_->close();
}

QString InstanceLock::lockPath() const { return path_; }

QString InstanceLock::socketPath() const { return socketPath_; }

bool InstanceLock::tryAcquire() {
  if (held_) return true;
  const QString dir = path_.left(path_.lastIndexOf(QLatin1Char('/')));
  if (!ensureDirectory(dir)) return false;
  file_ = std::make_unique<QLockFile>(path_);
  // A lock whose owner process is gone is stale at once: no waiting on start.
  file_->setStaleLockTime(0);
  held_ = file_->tryLock(0);
  if (!held_) file_.reset();
  return held_;
}

QString InstanceLock::holder() const {
  QLockFile lock(path_);
  qint64 pid = 0;
  QString host;
  QString app;
  if (!lock.getLockInfo(&pid, &host, &app) || pid <= 0) return {};
  return host.isEmpty() ? QStringLiteral("Prozess %1").arg(pid)
                        : QStringLiteral("Prozess %1 auf %2").arg(pid).arg(host);
}

void InstanceLock::answer(QLocalSocket* peer) {
  if (!peer->canReadLine()) {
    // A peer that sends more than a request without a line end is cut off.
    if (peer->bytesAvailable() > kMaxRequest) peer->disconnectFromServer();
    return;
  }
  const QByteArray line = peer->readLine(kMaxRequest + 1).chopped(1);
  bool taken = false;
  if (line == kRaise) {
    taken = raise_ && raise_();
  } else if (line.startsWith(kOpen) && open_) {
    const QString path = QString::fromUtf8(line.mid(kOpen.size()));
    // Only a whole absolute path: the holder's directory is not the sender's.
    if (path.startsWith(QLatin1Char('/')) && raise_ && raise_()) {
      taken = true;
      open_(path);
    }
  }
  peer->write(taken ? "ok\n" : "no\n");
  peer->flush();
  peer->disconnectFromServer();
}

bool InstanceLock::listenForRaise(std::function<bool()> raise, std::function<void(const QString&)> open) {
  if (!held_) return false;
  raise_ = std::move(raise);
  open_ = std::move(open);
  const QString dir = socketPath_.left(socketPath_.lastIndexOf(QLatin1Char('/')));
  if (!ensureDirectory(dir)) return false;
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // Whoever holds the lock owns the socket name: a socket left by a crashed
  // holder is removed.
  QLocalServer::removeServer(socketPath());
  if (!server_->listen(socketPath())) {
    server_.reset();
    return false;
  }
  QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
      QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer] { answer(peer); });
    }
  });
  return true;
}

bool InstanceLock::ask(const QByteArray& request, int timeoutMs) const {
  QLocalSocket socket;
  socket.connectToServer(socketPath());
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(request);
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  while (socket.bytesAvailable() < 3 && socket.waitForReadyRead(timeoutMs)) {
  }
  return socket.read(3) == "ok\n";
}

bool InstanceLock::askRunningToRaise(int timeoutMs) const { return ask(kRaise + '\n', timeoutMs); }

bool InstanceLock::askRunningToOpen(const QString& path, int timeoutMs) const {
  const QByteArray request = kOpen + path.toUtf8() + '\n';
  // A path with a line break cannot be sent as one line; it is no file a
  // user would name.
  if (path.contains(QLatin1Char('\n')) || request.size() > kMaxRequest) return false;
  return ask(request, timeoutMs);
}

}  // namespace orbilo::platform
