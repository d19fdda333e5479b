// `start`: the group set-up program. Its command line is the group name.
#include <QApplication>

#include "group_setup.h"
#include "icons.h"
#include "instance_lock.h"
#include "platform_services.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("start"));
  orbilo::platform::InstanceLock lock(QStringLiteral("start"));
  if (!lock.tryAcquire()) return 0;  // another set-up is running
  QApplication::setWindowIcon(orbilo::platform::applicationIcon());

  orbilo::platform::PlatformServices services;
  services.startLauncher();

  // The old platform passed the command line as one text.
  const QStringList args = QApplication::arguments().mid(1);
  orbilo::groupsetup::SetupInput input{args.join(QLatin1Char(' ')), QApplication::applicationFilePath(),
                                       orbilo::groupsetup::defaultSearchPath()};
  return orbilo::groupsetup::GroupSetup(services, std::move(input)).run();
}
