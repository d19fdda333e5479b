#pragma once
// What a text-mode program needs of the terminal it runs in: show the screen
// buffer, wait for a key, wait a moment, and step aside while a child program
// (a pager) owns the terminal. CursesTerminal is the real one; tests use a
// scripted terminal that answers from a queue of keys and keeps snapshots.

#include <chrono>

#include "platform/console/key_codes.h"
#include "platform/console/screen_buffer.h"

namespace orbilo::console {

class Terminal {
 public:
  virtual ~Terminal() = default;

  // The screen the program writes into; it lives as long as the terminal.
  [[nodiscard]] virtual ScreenBuffer& screen() = 0;
  // Brings the terminal up to date with the buffer.
  virtual void present() = 0;
  // Presents, then waits for one key.
  [[nodiscard]] virtual keys::KeyCode readKey() = 0;
  // Presents, then waits without reading keys.
  virtual void pause(std::chrono::milliseconds duration) = 0;
  // Hands the terminal to a child program and takes it back afterwards.
  virtual void suspend() = 0;
  virtual void resume() = 0;
  // The rows of the buffer the terminal shows, from the top: all 25, or 24
  // on a terminal of 24 lines (xterm's, GNOME Terminal's and Konsole's default
  // size), where a screen fits when its last row is blank. A screen that
  // pages through text sizes its page by this.
  [[nodiscard]] virtual int rows() const { return ScreenBuffer::kRows; }
};

}  // namespace orbilo::console
