#pragma once
// A user acting on modal dialogs in a walk-through: each queued action runs
// on the dialog of its template name once that dialog is the active modal
// window, in the order queued, so the program's own exec() never blocks the
// test. A dialog nobody expects fails the test and is closed.
//
//   DialogScript user;
//   user.then("ZEITRAUM", [](QWidget* d) { click(d, 250); });
//   click(planner, kCmdTimeDivision);   // returns once ZEITRAUM is answered
//   EXPECT_TRUE(user.done());

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

#include "platform/qt/control_id.h"

namespace orbilo::testing {

class DialogScript {
 public:
  using Action = std::function<void(QWidget*)>;
  DialogScript() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
  }
  void then(const char* dialog, Action action) { steps_.push_back({dialog, std::move(action)}); }
  [[nodiscard]] bool done() const { return steps_.empty(); }

 private:
  struct Step {
    QString dialog;
    Action action;
  };
  void poll() {
    QWidget* modal = QApplication::activeModalWidget();
    // A dialog acted on stays handled: after a nested dialog closes, the
    // outer one is the active modal window again until it closes itself.
    if (!modal || std::find(handled_.begin(), handled_.end(), modal) != handled_.end()) return;
    if (steps_.empty() || modal->objectName() != steps_.front().dialog) {
      ADD_FAILURE() << "unexpected dialog " << modal->objectName().toStdString();
      modal->close();
      return;
    }
    handled_.push_back(modal);
    // Run the action from a timer of its own: it may open a nested dialog,
    // which this poll has to see while the action is still running.
    QTimer::singleShot(0, modal, [action = std::move(steps_.front().action), modal] { action(modal); });
    steps_.pop_front();
  }
  std::vector<QPointer<QWidget>> handled_;
  QTimer timer_;
  std::deque<Step> steps_;
};

// The control of a dialog; a missing one fails the test.
template <class T>
T* control(QWidget* dialog, int id) {
  T* c = platform::control<T>(dialog, id);
  EXPECT_NE(c, nullptr) << dialog->objectName().toStdString() << " id" << id;
  return c;
}
inline void click(QWidget* dialog, int id) { control<QAbstractButton>(dialog, id)->click(); }

}  // namespace orbilo::testing
