#pragma once
// A per-user single-instance lock for a program: a lock file in the user's
// runtime directory ($XDG_RUNTIME_DIR, else the configuration directory). The
// lock records the owning process; a lock left by a process that has died is
// taken over, so a crash never blocks the next start. The lock is held until
// the InstanceLock is destroyed.

#include <QString>
#include <memory>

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

 private:
  std::unique_ptr<QLockFile> file_;
  QString path_;
  bool held_ = false;
};

}  // namespace orbilo::platform
