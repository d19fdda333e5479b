#pragma once
// Stand-in for the sound driver and the system beep of an alarm, plus the
// desktop notification that reaches a user whose alarm list is hidden.
//
//   beep()         QApplication::beep()
//   alarmSound()   the alarm's three beeps; where a notification server
//                  cannot play sounds, the theme sound "alarm-clock-elapsed"
//                  through libcanberra
//   showAlarm()    a freedesktop notification over the session D-Bus:
//                  asynchronous (the timer never waits for the server), also
//                  to a server that D-Bus starts on demand, one notification
//                  updated in place (replaces_id) until it is closed or acted
//                  on, urgency critical and no expiry, the sound hint
//                  "alarm-clock-elapsed", and an action "default" that runs
//                  the activation handler (which raises the alarm list)
//
// Without a session bus (tests, a bare console) only the beeps are given.
// The header stays free of QObject: it is included nearly everywhere.

#include <QString>
#include <functional>
#include <memory>

namespace orbilo::platform {

class Notifier {
 public:
  // The session bus, or the bus at `busAddress` (tests start a private one).
  explicit Notifier(const QString& busAddress = {});
  ~Notifier();
  Notifier(const Notifier&) = delete;
  Notifier& operator=(const Notifier&) = delete;

  void beep();
  void alarmSound();
  void showAlarm(const QString& summary, const QString& body);
  // Closes the notification shown last (the alarm was acknowledged).
  void withdrawAlarm();
  // Runs when the user acts on the notification.
  void setActivationHandler(std::function<void()> handler);

  [[nodiscard]] bool hasBus() const;
  [[nodiscard]] int beepCount() const { return beeps_; }
  [[nodiscard]] int soundsPlayed() const;
  // The id the server gave the notification shown last, 0 while none is open.
  [[nodiscard]] uint notificationId() const;
  // Calls sent that have not been answered yet.
  [[nodiscard]] int pendingCalls() const;

  class Bus;

 private:
  std::unique_ptr<Bus> bus_;
  int beeps_ = 0;
};

}  // namespace orbilo::platform
