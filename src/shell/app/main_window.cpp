#include "shell/app/main_window.h"

#include <QCoreApplication>
#include <QTimerEvent>

#include "appointments/planner/planner_ids.h"
#include "appointments/planner/planner_window.h"
#include "appstate/app_state.h"
#include "appstate/window_messages.h"
#include "dialogkit/wait_cursor.h"
#include "records/settings/settings_block.h"
#include "shell/app/tick_rule.h"

namespace orbilo::shell {

MainWindow::MainWindow(AppState& state) : state_(state) {
  setObjectName(QString::fromLatin1(kMainWindowTitle));
  handle_ = state_.platform.dde().attach(this);
  dde_ =
      std::make_unique<ddeclient::DdeClient>(state_.platform.dde(), state_.platform.messageBoxes(), handle_);
  state_.mainWindow = this;
}

MainWindow::~MainWindow() {
  if (timerId_ != 0) killTimer(timerId_);
  state_.platform.dde().detach(handle_);
}

bool MainWindow::startTimer1() {
  if (timerId_ == 0) timerId_ = startTimer(kTimerPeriodMs);
  return timerId_ != 0;
}

void MainWindow::tick() {
  if (!state_.hasAppointmentFile()) return;
  const calendar::LocalDateTime now = state_.clock.now();
  auto* planner = dynamic_cast<planner::DIALOGBOXFKT*>(state_.planner);
  if (planner) planner->showClock(clockDisplayText(now));
  // "Alarm ein" is a mark of the planner's menu; before the planner exists
  // (the catch-up question at start-up) the option flags stand for it.
  const bool alarmOn =
      planner ? planner->isChecked(planner::kCmdAlarmOn) : (state_.optionFlags & kFlagAlarmOn) != 0;
  if (alarmWatch_) alarmWatch_(now, alarmOn && state_.slotCount >= 2);
  if (alarmCheckDue(now, state_.slotCount, alarmOn) && alarmCheck_) alarmCheck_(now);
}

void MainWindow::openPlanner() {
  if (state_.plannerWindow) return;
  auto* planner = new planner::DIALOGBOXFKT(state_);
  {
    const dialogkit::WaitCursor wait;
    planner->applyOptionMarks();
    // The rows were filled before the marks were set; fill them again so the
    // first day shown already follows "Alle Zeiten anzeigen".
    planner->refillRows();
    // The clock runs only while a file is open (the tick does nothing else).
    if (state_.hasAppointmentFile()) planner->showClock(clockDisplayText(state_.clock.now()));
  }
  planner->show();
  planner->activateWindow();
  planner->raise();
  // The month calendar follows the planner onto the screen: a window manager
  // keeps it above the planner only when the planner was there first. The
  // keyboard stays in the planner. The command is the planner's own and
  // needs only the open file.
  if (state_.hasAppointmentFile()) {
    (void)planner->runCommand(kMonthCalendarCommand);
    planner->activateWindow();
  }
}

void MainWindow::ddeMessage(platform::WindowHandle, const platform::DdeMessage& message) {
  (void)dde_->handleMessage(message);  // false only for messages that are not ours
}

bool MainWindow::event(QEvent* event) {
  if (event->type() == kCommandEvent) {
    if (static_cast<CommandEvent*>(event)->id() == kOpenPlannerCommand) openPlanner();
    return true;
  }
  if (event->type() == kDestroyEvent) {
    destroyed();
    return true;
  }
  return QObject::event(event);
}

void MainWindow::timerEvent(QTimerEvent* event) {
  if (event->timerId() == timerId_) tick();
}

void MainWindow::destroyed() {
  if (timerId_ != 0) killTimer(timerId_);
  timerId_ = 0;
  QCoreApplication::exit(kQuitCode);
}

}  // namespace orbilo::shell
