#pragma once
// Message boxes of the planner and the group set-up.
//
// Every user message goes through MessageBoxes::messageBox. The style numbers
// are the old platform's and are stored in callers' tables: never renumber.
//
//   style  icon         buttons   result
//   48     exclamation  OK        IdOk
//   36     question     Ja, Nein  IdYes or IdNo (Escape and closing answer IdNo)
//   292    question     Ja, Nein  as 36, but Nein is the default button (for
//                                 questions that delete or overwrite)
//   4112   stop         OK        IdOk; the box stays above every window of the program
//   64     information  OK        IdOk
//   65572  question     Ja, Ja alle, Nein, Nein alle
//                                 IdYes, IdYesToAll, IdNo or IdNoToAll (Escape:
//                                 IdNo); ours, for a question asked once per
//                                 item of a long run (an import's overwrites)
//
// Any other style is shown as 48. An empty caption shows the default caption
// (defaultCaption(), "Orbilo" unless set). A null owner means "the window that
// has the keyboard focus" (focusOwner()); with no focus the box has no owner.
//
// Tests install a MessageBoxResponder: the box is then never shown, the
// responder records the request and gives the answer. ScriptedResponder
// answers from a queue, so no test ever blocks on a box.

#include <QString>
#include <deque>
#include <vector>

class QWidget;

namespace orbilo::platform {

// Style numbers (frozen).
inline constexpr int kStyleExclamation = 48;         // MB_OK | MB_ICONEXCLAMATION
inline constexpr int kStyleQuestion = 36;            // MB_YESNO | MB_ICONQUESTION
inline constexpr int kStyleQuestionDefaultNo = 292;  // MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2
inline constexpr int kStyleStopSystem = 4112;        // MB_OK | MB_ICONHAND | MB_SYSTEMMODAL
inline constexpr int kStyleInformation = 64;         // MB_OK | MB_ICONASTERISK
inline constexpr int kStyleQuestionForAll = 0x10000 | kStyleQuestion;  // not an old platform style

// Results (frozen: callers compare with 6).
inline constexpr int kIdOk = 1;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;
inline constexpr int kIdYesToAll = 20;  // kStyleQuestionForAll only
inline constexpr int kIdNoToAll = 21;

// One message box request as the program made it.
struct MessageRequest {
  QString text;
  QString caption;  // as passed; empty = default caption
  int style = 0;
  QString ownerName;  // objectName() of the resolved owner window, empty if none
};

// The width a window needs to show `caption` whole in its title bar, with
// the program's name the desktop adds and the title bar's buttons.
[[nodiscard]] int widthForCaption(const QString& caption);

class MessageBoxResponder {
 public:
  virtual ~MessageBoxResponder() = default;
  // Called instead of showing the box; returns the button pressed.
  virtual int answer(const MessageRequest& request) = 0;
};

// Records every request; answers from the queue, and when the queue is empty
// with kIdOk for OK boxes and kIdNo for questions (the safe answer).
class ScriptedResponder final : public MessageBoxResponder {
 public:
  void queueAnswer(int result) { answers_.push_back(result); }
  int answer(const MessageRequest& request) override;

  [[nodiscard]] const std::vector<MessageRequest>& requests() const { return requests_; }
  [[nodiscard]] std::size_t count() const { return requests_.size(); }
  // Number of requests whose text equals `text`.
  [[nodiscard]] std::size_t countText(const QString& text) const;
  void clear() {
    requests_.clear();
    answers_.clear();
  }

 private:
  std::deque<int> answers_;
  std::vector<MessageRequest> requests_;
};

class MessageBoxes {
 public:
  // Shows the box (or asks the responder) and returns the button pressed.
  // Runs a nested event loop while the box is shown: timers and posted
  // events keep being handled.
  int messageBox(QWidget* owner, const QString& text, const QString& caption, int style);

  // Not owned; nullptr shows real boxes again.
  void setResponder(MessageBoxResponder* responder) { responder_ = responder; }
  [[nodiscard]] MessageBoxResponder* responder() const { return responder_; }

  void setDefaultCaption(const QString& caption) { defaultCaption_ = caption; }
  [[nodiscard]] const QString& defaultCaption() const { return defaultCaption_; }

  // The top-level window holding the keyboard focus, or the active window,
  // or nullptr.
  [[nodiscard]] static QWidget* focusOwner();

 private:
  int showBox(QWidget* owner, const QString& text, const QString& caption, int style);

  MessageBoxResponder* responder_ = nullptr;
  QString defaultCaption_ = QStringLiteral("Orbilo");
};

}  // namespace orbilo::platform
