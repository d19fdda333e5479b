#pragma once
// A per-user single-instance lock for a program: a lock file in the user's
// runtime directory ($XDG_RUNTIME_DIR, else the configuration directory). The
// lock records the owning process; a lock left by a process that has died is
// taken over, so a crash never blocks the next start. The lock is held until
// the InstanceLock is destroyed.
//
// A second start brings the running instance to the front instead of ending
// silently: the holder listens on a local socket beside the lock file
// ("orbilo-<program>.sock", for the user only), and the second start sends
//   "raise\n"            and the holder answers
//   "ok\n"               its window is in front, or
//   "no\n"               it has no window to show yet (still starting).
// Anything else on the socket is ignored, and the connection closed.

#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

namespace orbilo::platform {

class InstanceLock {
 public:
  // `program` names the lock ("orbilo", "start"); `directory` overrides where
  // the lock file lives (tests).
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

  // Only while held: answers raise requests from the event loop; `raise`
  // brings the window to the front and says whether there was one. False
  // when the socket cannot be made (the program then runs without it).
  bool listenForRaise(std::function<bool()> raise);

  // For a start that did not get the lock: asks the holder to come to the
  // front. True when it answered "ok" within the time; false when nobody
  // listens, it answered "no", or it did not answer in time.
  [[nodiscard]] bool askRunningToRaise(int timeoutMs = 3000) const;

 private:
  std::unique_ptr<QLockFile> file_;
  std::unique_ptr<QLocalServer> server_;
  std::function<bool()> raise_;
  QString path_;
  bool held_ = false;
};

}  // namespace orbilo::platform
