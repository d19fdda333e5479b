#pragma once
// Stand-in for the sound driver and the system beep: QApplication::beep()
// plus a freedesktop desktop notification over the D-Bus session bus when one
// is there. Without a session bus (tests, a bare console) only the beep is
// given; nothing ever waits for the notification daemon longer than a short
// call timeout.

#include <QString>

namespace orbilo::platform {

class Notifier {
 public:
  // The beep of the alarm.
  void beep();
  // Beep and, if available, a desktop notification with `summary` and `body`.
  // Returns true when the notification server accepted it.
  [[nodiscard]] bool notify(const QString& summary, const QString& body);

  // Whether a notification server is reachable on the session bus.
  [[nodiscard]] static bool notificationsAvailable();

  [[nodiscard]] int beepCount() const { return beeps_; }

 private:
  int beeps_ = 0;
};

}  // namespace orbilo::platform
