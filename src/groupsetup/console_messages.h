#pragma once
// `start` without a screen: the installer runs it from a text terminal, and a
// terminal session may have no desktop to show a message box on. There the
// program uses Qt's offscreen platform and writes its messages to the
// terminal instead of waiting for a button nobody can press.

#include <QString>
#include <ostream>

#include "platform/qt/message_box.h"

namespace orbilo::groupsetup {

// Writes "caption: text" (or the text alone) to `out` and answers OK, or No
// for a question (the safe answer).
class ConsoleMessages final : public platform::MessageBoxResponder {
 public:
  explicit ConsoleMessages(std::ostream& out) : out_(out) {}
  int answer(const platform::MessageRequest& request) override;

 private:
  std::ostream& out_;
};

// Whether the environment offers no display at all (no DISPLAY, no
// WAYLAND_DISPLAY and no platform chosen): main then picks "offscreen".
[[nodiscard]] bool noDisplayAvailable();
// Whether a message box on `platformName` could never be answered.
[[nodiscard]] bool isHeadlessPlatform(const QString& platformName);

}  // namespace orbilo::groupsetup
