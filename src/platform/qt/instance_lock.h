#pragma once
// A per-user single-instance lock for a program: a lock file in the user's
// configuration directory, which every session of the user shares (the
// runtime directory may differ from one session to the next, and two
// planners on one file would each refuse the other's stores). The lock
// records the owning process and host; a lock left by a process that has
// died is taken over, so a crash never blocks the next start. The lock is
// held until the InstanceLock is destroyed.
//
// A second start on the same display hands its work to the running
// instance: the holder listens on a local socket for the user only, in the
// runtime directory and named after the display
// ("orbilo-<program>-<display>.sock"), so a start in another session reaches
// no socket and tells the user who holds the lock instead. Requests, one
// line each (at most kMaxRequest bytes):
//   "raise\n"            bring the window to the front
//   "open <path>\n"      the same, then open the file (UTF-8, absolute)
// and the holder answers "ok\n" when it took the request, "no\n" when it
// has no window yet (still starting). Anything else is answered "no".

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace orbilo::platform {

class InstanceLock {
 public:
  // `program` names the lock ("orbilo", "start"); `directory` overrides where
  // the lock file and the socket live (tests).
  explicit InstanceLock(const QString& program, const QString& directory = {});
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True when this object now holds the lock; false when another running
  // instance of the program holds it (or the lock file cannot be made).
  [[nodiscard]] bool tryAcquire();
  [[nodiscard]] bool held() const { return held_; }
  [[nodiscard]] QString lockPath() const;
  [[nodiscard]] QString socketPath() const;

  static constexpr qint64 kMaxRequest = 4096;

  // Only while held: answers requests from the event loop; `raise` brings
  // the window to the front and says whether there was one; `open` (may be
  // empty: open requests are then refused) is called with the path after a
  // raise that succeeded. False when the socket cannot be made (the program
  // then runs without it).
  bool listenForRaise(std::function<bool()> raise, std::function<void(const QString&)> open = {});

  // For a start that did not get the lock: asks the holder to come to the
  // front, or to open `path`. True when it answered "ok" within the time;
  // false when nobody listens, it answered "no", or it did not answer in
  // time.
  [[nodiscard]] bool askRunningToRaise(int timeoutMs = 3000) const;
  [[nodiscard]] bool askRunningToOpen(const QString& path, int timeoutMs = 3000) const;

  // Who holds the lock, for a message: "Prozess 4711 auf buero-pc", or
  // empty when the lock file names nobody.
  [[nodiscard]] QString holder() const;

 private:
  std::unique_ptr<QLockFile> file_;
  std::unique_ptr<QLocalServer> server_;
  [[nodiscard]] bool ask(const QByteArray& request, int timeoutMs) const;
  void answer(QLocalSocket* peer);

  std::function<bool()> raise_;
  std::function<void(const QString&)> open_;
  QString path_;
  QString socketPath_;
  bool held_ = false;
};

}  // namespace orbilo::platform
