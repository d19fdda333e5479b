#pragma once
// Messages posted between the planner's window objects, as events through
// the event loop: they arrive later, in the order posted, after the sender
// has returned (the planner ending the program, start-up opening the
// planner with command 201).
//
// Event types are fixed numbers above QEvent::User (never renumber: tests
// post them too).

#include <QEvent>

class QObject;

namespace orbilo::shell {

inline constexpr QEvent::Type kCommandEvent = static_cast<QEvent::Type>(QEvent::User + 1);
inline constexpr QEvent::Type kDestroyEvent = static_cast<QEvent::Type>(QEvent::User + 2);

// Command `id` for a window (the main window's 201 opens the planner).
class CommandEvent final : public QEvent {
 public:
  explicit CommandEvent(int id) : QEvent(kCommandEvent), id_(id) {}
  [[nodiscard]] int id() const { return id_; }

 private:
  int id_;
};

// Queue a command / the destroy message for `window`; nothing happens when
// `window` is null.
void postCommand(QObject* window, int id);
void postDestroy(QObject* window);

}  // namespace orbilo::shell
