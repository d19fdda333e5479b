#pragma once
// A terminal for tests: keys come from a script, and every time the program
// waits (a key, a pause) the screen is kept as a snapshot, so a test can ask
// what the user saw at that moment. A program that asks for more keys than
// the script holds gets ScriptExhausted, so no test can hang.

#include <chrono>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/codec/codec.h"
#include "platform/console/terminal.h"

namespace orbilo::testing {

struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the program asked for more keys than the script holds") {}
};

class ScriptedTerminal final : public console::Terminal {
 public:
  ScriptedTerminal() = default;

  void addKeys(std::initializer_list<console::keys::KeyCode> keys) { keys_.insert(keys_.end(), keys); }
  // Plain characters, typed as UTF-8 (umlauts become code page 437).
  void type(const std::string& utf8) {
    const std::u32string text = codec::decodeUtf8(utf8).value();
    for (const char32_t ch : text) keys_.push_back(codec::unicodeToCp437(ch).value());
  }

  console::ScreenBuffer& screen() override { return screen_; }
  void present() override { presented_.push_back(screen_); }
  console::keys::KeyCode readKey() override {
    atKey_.push_back(screen_);
    if (keys_.empty()) throw ScriptExhausted();
    const auto key = keys_.front();
    keys_.pop_front();
    return key;
  }
  void pause(std::chrono::milliseconds duration) override {
    presented_.push_back(screen_);
    pauses_.push_back(duration);
  }
  void suspend() override { ++suspended_; }
  void resume() override { ++resumed_; }

  [[nodiscard]] std::size_t keysLeft() const { return keys_.size(); }
  // Screens as they were when a key was asked for, and when presented.
  [[nodiscard]] const std::vector<console::ScreenBuffer>& screensAtKeys() const { return atKey_; }
  [[nodiscard]] const std::vector<console::ScreenBuffer>& presented() const { return presented_; }
  [[nodiscard]] const std::vector<std::chrono::milliseconds>& pauses() const { return pauses_; }

  // The whole screen as UTF-8 lines joined by '\n'.
  [[nodiscard]] static std::string text(const console::ScreenBuffer& screen) {
    std::string out;
    for (int row = 1; row <= console::ScreenBuffer::kRows; ++row) out += screen.rowUtf8(row) + "\n";
    return out;
  }
  // True when some screen the user waited on showed the text.
  [[nodiscard]] bool everShowed(const std::string& utf8) const {
    for (const auto* list : {&atKey_, &presented_}) {
      for (const auto& screen : *list) {
        if (text(screen).find(utf8) != std::string::npos) return true;
      }
    }
    return false;
  }

 private:
  console::ScreenBuffer screen_;
  std::deque<console::keys::KeyCode> keys_;
  std::vector<console::ScreenBuffer> atKey_;
  std::vector<console::ScreenBuffer> presented_;
  std::vector<std::chrono::milliseconds> pauses_;
  int suspended_ = 0;
  int resumed_ = 0;
};

}  // namespace orbilo::testing
