// orbilo-termine: the planner on the command line (termine_options.h tells
// the commands). Reads appointment and address files without changing them.
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "calendar/date_clock.h"
#include "platform/output/output_file.h"
#include "tools/orbilo-termine/termine_commands.h"

namespace {

// Qt's own notes (a missing XDG_RUNTIME_DIR and the like) are no results:
// only its errors reach standard error.
void qtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::cerr << "orbilo-termine: " << message.toStdString() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  qInstallMessageHandler(qtMessages);
  // Ctrl-C or a stop while -o is written takes the hidden temporary file along.
  orbilo::platform::removeOutputsOnSignal();
  std::vector<std::string> args(argv + 1, argv + argc);
  const orbilo::calendar::SystemClock clock;
  // Only the printed pages need fonts, and so a GUI application (never a
  // display); the other commands start faster without one, which matters to
  // a status bar that asks every minute.
  if (!args.empty() && args.front() == "drucken") {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    return orbilo::termine::runTermine(args, clock, std::cout, std::cerr);
  }
  QCoreApplication app(argc, argv);
  return orbilo::termine::runTermine(args, clock, std::cout, std::cerr);
}
