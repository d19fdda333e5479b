// `start`: the group set-up program. Its command line is the group name.
#include <QApplication>
#include <cstdlib>
#include <iostream>

#include "console_messages.h"
#include "group_setup.h"
#include "icons.h"
#include "instance_lock.h"
#include "platform_services.h"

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
