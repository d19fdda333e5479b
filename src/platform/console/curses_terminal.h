#pragma once
// The real terminal: draws the 80 x 25 screen buffer with ncursesw and reads
// the keyboard as raw bytes through KeyDecoder.
//
// Characters are drawn as the Unicode pictures of code page 437 (box drawing,
// shades, umlauts), colours follow colour_map.h. A terminal of 80 x 24 shows
// rows 1 to 24, which is the whole screen whenever its last row is blank. A
// terminal too small for the screen shows a German request to enlarge it, and
// keys typed meanwhile are dropped, so nothing is answered blind; the screen
// returns as soon as the terminal is large enough.
// Only one CursesTerminal may exist at a time (ncurses is one per process).

#include <array>
#include <chrono>
#include <cstdio>
#include <deque>
#include <string>

#include "platform/console/key_decoder.h"
#include "platform/console/terminal.h"

namespace orbilo::console {

class CursesTerminal final : public Terminal {
 public:
  CursesTerminal();
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  // False when standard input or output is no terminal or ncurses could not
  // start; the reason is in startError().
  [[nodiscard]] bool started() const { return started_; }
  [[nodiscard]] const std::string& startError() const { return startError_; }

  ScreenBuffer& screen() override { return screen_; }
  void present() override;
  [[nodiscard]] keys::KeyCode readKey() override;
  void pause(std::chrono::milliseconds duration) override;
  void suspend() override;
  void resume() override;
  [[nodiscard]] int rows() const override;

  // Leaves the terminal for good (before the program prints on it).
  void finish();

  // How long the decoder waits for the rest of an escape sequence.
  static constexpr int kEscapeWaitMs = 40;

 private:
  [[nodiscard]] bool largeEnough() const;
  [[nodiscard]] bool rowBlank(int row) const;
  void drawScreen();
  void drawTooSmall();
  [[nodiscard]] int colourPair(std::uint8_t attribute);
  [[nodiscard]] int nextByte(bool waitForever);

  ScreenBuffer screen_;
  KeyDecoder decoder_;
  std::deque<keys::KeyCode> ready_;
  std::array<short, 256> pairOfAttribute_{};  // 0: not yet allocated
  int nextPair_ = 1;
  bool started_ = false;
  bool active_ = false;
  std::string startError_;
};

}  // namespace orbilo::console
