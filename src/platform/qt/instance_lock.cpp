#include "platform/qt/instance_lock.h"

#include <QLockFile>

#include "platform/qt/config_paths.h"

namespace orbilo::platform {

InstanceLock::InstanceLock(const QString& program, const QString& directory) {
  const QString dir = directory.isEmpty() ? runtimeDirectory() : directory;
  path_ = dir + QStringLiteral("/orbilo-") + program + QStringLiteral(".lock");
}

InstanceLock::~InstanceLock() = default;

QString InstanceLock::lockPath() const { return path_; }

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

}  // namespace orbilo::platform
