/*
 * Lets one instance of a program hold a lock file and lets later starts ask it to come to the
 * front. The holder calls tryAcquire() and then listenForRaise(), which answers from the event
 * loop; a start that fails to get the lock calls askRunningToRaise(). Lock and socket share one
 * path apart from the ending.
 */
#include "platform/qt/instance_lock.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include "platform/qt/config_paths.h"

namespace orbilo::platform {
namespace {

constexpr char kRaiseRequest[] = "raise\n";
// The length without the terminating zero: 6 bytes go over the socket.
constexpr qint64 kRequestSize = sizeof kRaiseRequest - 1;

}  // namespace

InstanceLock::InstanceLock(const QString& program, const QString& directory) {
  const QString dir = directory.isEmpty() ? runtimeDirectory() : directory;
  path_ = dir + QStringLiteral("/orbilo-") + program + QStringLiteral(".lock");
}

InstanceLock::~InstanceLock() {
  // The lock file is released only after this body, so the socket name is gone before another
  // process can take the lock and listen on it.
  if (server_) server_->close();
}

QString InstanceLock::lockPath() const { return path_; }

// Cuts the five characters of ".lock", so the constructor's ending and this number belong
// together.
QString InstanceLock::socketPath() const { return path_.chopped(5) + QStringLiteral(".sock"); }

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

bool InstanceLock::listenForRaise(std::function<bool()> raise) {
  if (!held_) return false;
  raise_ = std::move(raise);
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
      QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
        // A request may arrive in pieces; the bytes stay buffered until a later readyRead
        // completes the six.
        if (peer->bytesAvailable() < kRequestSize) return;
        const QByteArray request = peer->read(kRequestSize);
        // The callback runs only for the exact request; six other bytes are answered with "no\n".
        const bool raised = request == kRaiseRequest && raise_ && raise_();
        peer->write(raised ? "ok\n" : "no\n");
        peer->flush();
        peer->disconnectFromServer();
      });
    }
  });
  return true;
}

bool InstanceLock::askRunningToRaise(int timeoutMs) const {
  QLocalSocket socket;
  socket.connectToServer(socketPath());
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(kRaiseRequest, kRequestSize);
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  // Waits until the three bytes of the answer are there or a wait fails. The timeout applies to
  // each wait, not to their sum.
  while (socket.bytesAvailable() < 3 && socket.waitForReadyRead(timeoutMs)) {
  }
  return socket.read(3) == "ok\n";
}

}  // namespace orbilo::platform
