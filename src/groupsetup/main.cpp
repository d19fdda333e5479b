// `start`: the group set-up program (installed from the package as
// `orbilo-start`). Its command line is the group name; `--entfernen` takes
// away what an earlier set-up made (start_options.h).
#include <QApplication>
#include <QFileInfo>
#include <cstdlib>
#include <iostream>

#include "groupsetup/console_messages.h"
#include "groupsetup/group_setup.h"
#include "groupsetup/removal.h"
#include "groupsetup/start_options.h"
#include "platform/qt/icons.h"
#include "platform/qt/instance_lock.h"
#include "platform/qt/platform_services.h"

namespace {

// Leaves out argv[0], which main turns into the program name. With no further arguments the list
// is empty, and parseStartOptions takes that as a set-up with an empty group name.
QStringList rawArguments(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
  return args;
}

}  // namespace

// Help and Refuse return before QApplication exists, so both work without a display. Remove and
// SetUp share the application object and the lock, then part ways.
int main(int argc, char** argv) {
  // Options are settled before anything is touched, even the display.
  const orbilo::groupsetup::StartOptions options =
      orbilo::groupsetup::parseStartOptions(rawArguments(argc, argv));
  // Keeps the last part of the path only: "/usr/bin/orbilo-start" becomes "orbilo-start", so the
  // help shows the name the user called.
  const QString program =
      argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() : QStringLiteral("start");
  if (options.action == orbilo::groupsetup::StartAction::Help) {
    std::cout << orbilo::groupsetup::startHelp(program).toStdString();
    return 0;
  }
  if (options.action == orbilo::groupsetup::StartAction::Refuse) {
    std::cerr << program.toStdString() << ": " << options.refusal.toStdString() << "\n"
              << orbilo::groupsetup::startHelp(program).toStdString();
    return 2;
  }

  // Has to come before QApplication, which picks its platform plugin while it is constructed and
  // ends the process when none can be used. The final 1 overwrites a value already set.
  if (orbilo::groupsetup::noDisplayAvailable()) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("start"));
  // Taken before the branch below, so a removal and a set-up cannot work on the same files at
  // once.
  orbilo::platform::InstanceLock lock(QStringLiteral("start"));
  if (!lock.tryAcquire()) return 0;  // another set-up is running

  if (options.action == orbilo::groupsetup::StartAction::Remove) {
    const QString directory = options.directory.isEmpty()
                                  ? orbilo::groupsetup::programDirectory(QApplication::applicationFilePath())
                                  : options.directory;
    const auto report = orbilo::groupsetup::removeInstallation(directory);
    std::cout << orbilo::groupsetup::removalSummary(report).toStdString();
    // 0 says only that a list was found; files that had to stay show in the summary, not in the
    // exit code.
    return report.manifestFound ? 0 : 1;
  }

  QApplication::setWindowIcon(orbilo::platform::applicationIcon());
  orbilo::platform::PlatformServices services;
  orbilo::groupsetup::ConsoleMessages console(std::cout);
  if (orbilo::groupsetup::isHeadlessPlatform(QGuiApplication::platformName()))
    services.messageBoxes().setResponder(&console);
  services.startLauncher();

  orbilo::groupsetup::SetupInput input{options.groupName, QApplication::applicationFilePath(),
                                       orbilo::groupsetup::defaultSearchPath()};
  return orbilo::groupsetup::GroupSetup(services, std::move(input)).run();
}
