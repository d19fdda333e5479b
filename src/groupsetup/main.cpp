// `start`: the group set-up program. Its command line is the group name.
#include <QApplication>
#include <cstdlib>
#include <iostream>

#include "groupsetup/console_messages.h"
#include "groupsetup/group_setup.h"
#include "platform/qt/icons.h"
#include "platform/qt/instance_lock.h"
#include "platform/qt/platform_services.h"

int main(int argc, char** argv) {
  if (orbilo::groupsetup::noDisplayAvailable()) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("start"));
  orbilo::platform::InstanceLock lock(QStringLiteral("start"));
  if (!lock.tryAcquire()) return 0;  // another set-up is running
  QApplication::setWindowIcon(orbilo::platform::applicationIcon());

  orbilo::platform::PlatformServices services;
  orbilo::groupsetup::ConsoleMessages console(std::cout);
  if (orbilo::groupsetup::isHeadlessPlatform(QGuiApplication::platformName()))
    services.messageBoxes().setResponder(&console);
  services.startLauncher();

  // The old platform passed the command line as one text.
  const QStringList args = QApplication::arguments().mid(1);
  orbilo::groupsetup::SetupInput input{args.join(QLatin1Char(' ')), QApplication::applicationFilePath(),
                                       orbilo::groupsetup::defaultSearchPath()};
  return orbilo::groupsetup::GroupSetup(services, std::move(input)).run();
}
