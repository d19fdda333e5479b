#pragma once
// The planner's hidden main window ("Orbilo Classic 3.0", WINDOWPROC). It is
// never shown: it owns timer 1, receives the launcher conversation's DDE
// messages, opens the day planner on command 201 and ends the program on
// the destroy message.
//
//   message            what happens
//   command 201        the day planner is opened unless it is open
//   other commands     ignored
//   timer 1            tick(): clock into the planner, alarm check (tick_rule.h)
//   DDE acknowledge    DdeClient::onDdeAck
//   DDE terminate      DdeClient::onDdeTerminate
//   destroy            timer 1 killed, the event loop left with code 0

#include <QObject>
#include <functional>
#include <memory>

#include "calendar/date_clock.h"
#include "ddeclient/dde_client.h"
#include "platform/qt/dde_transport.h"

namespace orbilo::shell {

class AppState;

inline constexpr int kOpenPlannerCommand = 201;
inline constexpr int kMonthCalendarCommand = 602;
inline constexpr const char* kMainWindowTitle = "Orbilo Classic 3.0";

class MainWindow final : public QObject, public platform::DdeWindow {
 public:
  explicit MainWindow(AppState& state);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Timer 1, every 5 s. False when the platform refuses a timer.
  [[nodiscard]] bool startTimer1();
  [[nodiscard]] bool timerRunning() const { return timerId_ != 0; }

  // One tick of timer 1 (the timer calls it; tests call it directly).
  void tick();
  // The alarm search that a due tick runs (timer mode: are alarms due? then
  // open or refill the alarm list), handed the tick's own moment.
  using AlarmCheck = std::function<void(const calendar::LocalDateTime& now)>;
  void setAlarmCheck(AlarmCheck check) { alarmCheck_ = std::move(check); }
  // Told at every tick while a file is open whether alarms are on (the alarm
  // option and a time division), before the check: it finds the marks that
  // passed without a check (a suspended machine, a blocked loop).
  using AlarmWatch = std::function<void(const calendar::LocalDateTime& now, bool alarmsOn)>;
  void setAlarmWatch(AlarmWatch watch) { alarmWatch_ = std::move(watch); }

  // Command 201: creates the day planner unless it is open.
  void openPlanner();

  [[nodiscard]] ddeclient::DdeClient& dde() { return *dde_; }
  [[nodiscard]] platform::WindowHandle ddeHandle() const { return handle_; }
  void ddeMessage(platform::WindowHandle self, const platform::DdeMessage& message) override;

  // The exit code the destroy message leaves the event loop with.
  static constexpr int kQuitCode = 0;

 protected:
  bool event(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void destroyed();

  AppState& state_;
  platform::WindowHandle handle_ = 0;
  std::unique_ptr<ddeclient::DdeClient> dde_;
  AlarmCheck alarmCheck_;
  AlarmWatch alarmWatch_;
  int timerId_ = 0;
};

}  // namespace orbilo::shell
