#include "shell/app/second_start.h"

#include <QFileInfo>
#include <cstdio>

#include "platform/qt/instance_lock.h"
#include "platform/qt/message_box.h"

namespace orbilo::shell {

bool handOverToRunning(const platform::InstanceLock& lock, const std::string& file,
                       platform::MessageBoxes& boxes) {
  // The running planner's directory is not this start's: it gets the whole path.
  const bool taken = file.empty()
                         ? lock.askRunningToRaise()
                         : lock.askRunningToOpen(QFileInfo(QString::fromStdString(file)).absoluteFilePath());
  if (taken) return true;
  const QString holder = lock.holder();
  const QString text =
      kRunningElsewhere.arg(holder.isEmpty() ? QStringLiteral("Prozess unbekannt") : holder, lock.lockPath());
  std::fprintf(stderr, "orbilo: %s\n", text.toUtf8().constData());
  (void)boxes.messageBox(nullptr, text, QString(), platform::kStyleExclamation);  // an OK box
  return false;
}

}  // namespace orbilo::shell
