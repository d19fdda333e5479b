#pragma once
// Answers the window-modal dialogs a test expects, by their template name
// (the dialog's objectName, "ALARM", "ZEITRAUM"), in the order queued.
//
//   ModalDialogs dialogs;
//   dialogs.then("ALARM", [](QWidget* alarm) { click(alarm, 250); });
//   click(entry, kAlarmButton);         // returns once ALARM is answered
//   dialogs.finish();                   // fails if ALARM never came
//
// A test never hangs on a dialog: one that nobody expects is closed at once
// and fails the test, and one still open `patience` after its answer ran is
// closed and fails it too. finish() (and the destructor, if the test did not
// call it) fails for every expected dialog that never appeared and for every
// top-level window left visible that was not visible when it was made.

#include <QPointer>
#include <QString>
#include <QTimer>
#include <chrono>
#include <deque>
#include <functional>
#include <vector>

class QWidget;

namespace orbilo::testing {

class ModalDialogs {
 public:
  using Answer = std::function<void(QWidget*)>;

  explicit ModalDialogs(std::chrono::milliseconds patience = std::chrono::seconds(10));
  ~ModalDialogs();
  ModalDialogs(const ModalDialogs&) = delete;
  ModalDialogs& operator=(const ModalDialogs&) = delete;

  // Queues the answer to the next dialog, which must be `templateName`. An
  // answer may queue the answer to a dialog it opens itself.
  void then(const QString& templateName, Answer answer);
  // Every queued dialog has come and been answered.
  [[nodiscard]] bool done() const { return steps_.empty(); }
  // The checks at the end of the test (see above); runs once.
  void finish();

 private:
  struct Step {
    QString templateName;
    Answer answer;
  };
  void poll();

  std::chrono::milliseconds patience_;
  std::deque<Step> steps_;
  QPointer<QWidget> answered_;
  std::chrono::steady_clock::time_point answeredAt_;
  QTimer timer_;
  std::vector<QPointer<QWidget>> openBefore_;
  bool finished_ = false;
};

}  // namespace orbilo::testing
