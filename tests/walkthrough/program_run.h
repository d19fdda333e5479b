#pragma once
// One run of the program in a test, started as main() starts it: the
// platform with scripted message boxes, the launcher, the planner.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QPointer>
#include <filesystem>
#include <string>

#include "appointments/planner/planner_window.h"
#include "appstate/app_state.h"
#include "calendar/date_clock.h"
#include "platform/qt/launcher_adapter.h"
#include "platform/qt/message_box.h"
#include "platform/qt/platform_services.h"
#include "shell/app/main_window.h"
#include "shell/app/startup.h"

namespace orbilo::testing {

// One run of the program, as main() makes it.
class ProgramRun {
 public:
  ProgramRun(calendar::Clock& clock, const std::filesystem::path& dir, const std::string& file = {})
      : state(clock, platform), main(state) {
    platform.messageBoxes().setResponder(&answers);
    launcher = &platform.startLauncher({QString::fromStdString((dir / "share").string()),
                                        QString::fromStdString((dir / "config").string())});
    shell::StartupOptions options;
    options.programPath = (dir / "bin" / "orbilo").string();
    options.commandLine = file;
    options.infoBox = [](QWidget*) {};
    started = shell::startProgram(state, main, options);
    QCoreApplication::sendPostedEvents();  // command 201 opens the planner
    planner = dynamic_cast<planner::DIALOGBOXFKT*>(state.planner);
  }
  ~ProgramRun() {
    if (planner) planner->close();
    QCoreApplication::sendPostedEvents();
    shell::endOfRun(state);
    platform.messageBoxes().setResponder(nullptr);
  }
  // Selects the planner's row with the slot label.
  int selectRow(const std::string& label) {
    for (int r = 0; r < state.plannerRowCount; ++r) {
      if (state.plannerRows[r].rowLabel == label) {
        planner->rowList()->setCurrentRow(r);
        return r;
      }
    }
    ADD_FAILURE() << "no row " << label;
    return -1;
  }

  platform::PlatformServices platform;
  platform::ScriptedResponder answers;
  platform::LauncherAdapter* launcher = nullptr;
  shell::AppState state;
  shell::MainWindow main;
  bool started = false;
  QPointer<planner::DIALOGBOXFKT> planner;
};

}  // namespace orbilo::testing
