#pragma once
// Turns the bytes a terminal sends into the 16-bit key codes of key_codes.h.
//
// Input is UTF-8 text plus the escape sequences of the common terminals
// (xterm, VT220, rxvt, the Linux console, tmux/screen). Printable characters
// become their code page 437 code; a character code page 437 cannot hold is
// dropped, as the old keyboard could not produce it. Unknown or overlong
// escape sequences are swallowed whole, never delivered as stray letters.
// A lone Esc cannot be told from the start of a sequence by bytes alone: the
// caller calls flush() when no further byte arrives within a short time.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/console/key_codes.h"

namespace orbilo::console {

class KeyDecoder {
 public:
  // Feeds one byte; decoded keys are appended to out.
  void feed(std::uint8_t byte, std::vector<keys::KeyCode>& out);
  // The input paused: a pending Esc is a key of its own.
  void flush(std::vector<keys::KeyCode>& out);
  // True while bytes of an unfinished sequence or character are held.
  [[nodiscard]] bool pending() const { return state_ != State::idle; }

  static constexpr std::size_t kMaxSequence = 16;

 private:
  enum class State { idle, escape, sequence, discard, utf8 };

  void feedIdle(std::uint8_t byte, std::vector<keys::KeyCode>& out);
  void feedSequence(std::uint8_t byte, std::vector<keys::KeyCode>& out);
  void feedUtf8(std::uint8_t byte, std::vector<keys::KeyCode>& out);
  void finishSequence(std::vector<keys::KeyCode>& out);

  State state_ = State::idle;
  std::string sequence_;  // bytes after the Esc
  char32_t utf8Char_ = 0;
  int utf8Missing_ = 0;
  char32_t utf8Minimum_ = 0;
};

// The key of an escape sequence without its leading Esc ("[A", "OQ", "[1;5C"),
// or 0 when the sequence is not one we know.
[[nodiscard]] keys::KeyCode keyOfSequence(const std::string& afterEscape);

}  // namespace orbilo::console
