#include "platform/console/key_decoder.h"

#include <array>
#include <string_view>

#include "platform/codec/codec.h"

namespace orbilo::console {
namespace {

struct SequenceKey {
  std::string_view sequence;
  keys::KeyCode key;
};

// Sequences after Esc. Cursor keys come in normal ("[A") and application
// ("OA") mode; Home and End in four spellings; Ctrl+arrow as xterm's
// modifier form, the old "[5C" form and rxvt's "Oc".
constexpr std::array<SequenceKey, 53> kSequences{{
    {"[A", keys::kUp},           {"[B", keys::kDown},        {"[C", keys::kRight},
    {"[D", keys::kLeft},         {"[H", keys::kHome},        {"[F", keys::kEnd},
    {"OA", keys::kUp},           {"OB", keys::kDown},        {"OC", keys::kRight},
    {"OD", keys::kLeft},         {"OH", keys::kHome},        {"OF", keys::kEnd},
    {"[1~", keys::kHome},        {"[7~", keys::kHome},       {"[4~", keys::kEnd},
    {"[8~", keys::kEnd},         {"[2~", keys::kInsert},     {"[3~", keys::kDel},
    {"[5~", keys::kPageUp},      {"[6~", keys::kPageDown},   {"OP", keys::kF1},
    {"OQ", keys::kF2},           {"OR", keys::kF3},          {"OS", keys::kF4},
    {"[11~", keys::kF1},         {"[12~", keys::kF2},        {"[13~", keys::kF3},
    {"[14~", keys::kF4},         {"[15~", keys::kF5},        {"[17~", keys::kF6},
    {"[18~", keys::kF7},         {"[19~", keys::kF8},        {"[20~", keys::kF9},
    {"[21~", keys::kF10},        {"[[A", keys::kF1},         {"[[B", keys::kF2},
    {"[[C", keys::kF3},          {"[[D", keys::kF4},         {"[[E", keys::kF5},
    {"[1;5C", keys::kCtrlRight}, {"[1;5D", keys::kCtrlLeft}, {"[5C", keys::kCtrlRight},
    {"[5D", keys::kCtrlLeft},    {"Oc", keys::kCtrlRight},   {"Od", keys::kCtrlLeft},
    {"[1;5H", keys::kCtrlHome},  {"[1;5F", keys::kCtrlEnd},  {"[1;2A", keys::kUp},
    {"[1;2B", keys::kDown},      {"[1;2C", keys::kRight},    {"[1;2D", keys::kLeft},
    {"[3;5~", keys::kDel},       {"OM", keys::kEnter},  // the keypad's Enter
}};

// A CSI sequence ends with a byte 0x40-0x7E; "[[" (Linux console function
// keys) takes one more letter; "O" (SS3) takes exactly one byte.
bool sequenceComplete(const std::string& s) {
  if (s.size() < 2) return false;
  if (s[0] == 'O') return true;
  if (s[0] != '[') return true;
  if (s.size() == 2 && s[1] == '[') return false;
  if (s[1] == '[') return s.size() >= 3;
  const auto last = static_cast<unsigned char>(s.back());
  return last >= 0x40 && last <= 0x7E && s.size() >= 2;
}

keys::KeyCode plainKey(std::uint8_t byte) {
  switch (byte) {
    case 0x7F: return keys::kBackspace;  // most terminals send DEL for Backspace
    case '\n': return keys::kEnter;
    default: return byte;
  }
}

}  // namespace

keys::KeyCode keyOfSequence(const std::string& afterEscape) {
  for (const auto& entry : kSequences) {
    if (entry.sequence == afterEscape) return entry.key;
  }
  return 0;
}

void KeyDecoder::feed(std::uint8_t byte, std::vector<keys::KeyCode>& out) {
  switch (state_) {
    case State::idle: feedIdle(byte, out); return;
    case State::escape:
      if (byte == '[' || byte == 'O') {
        sequence_.assign(1, static_cast<char>(byte));
        state_ = State::sequence;
        return;
      }
      // Esc followed by anything else (Alt+key, or two quick Esc): the Esc
      // stands alone and the byte starts afresh.
      out.push_back(keys::kEsc);
      state_ = State::idle;
      feedIdle(byte, out);
      return;
    case State::sequence: feedSequence(byte, out); return;
    case State::discard:
      // The rest of an overlong sequence, up to its final byte.
      if (byte == 0x1B) {
        state_ = State::escape;
      } else if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::idle;
      }
      return;
    case State::utf8: feedUtf8(byte, out); return;
  }
}

void KeyDecoder::feedIdle(std::uint8_t byte, std::vector<keys::KeyCode>& out) {
  if (byte == 0x1B) {
    state_ = State::escape;
    return;
  }
  if (byte < 0x80) {
    out.push_back(plainKey(byte));
    return;
  }
  // UTF-8 lead byte; a stray continuation or invalid lead is dropped.
  if ((byte & 0xE0) == 0xC0) {
    utf8Char_ = byte & 0x1F, utf8Missing_ = 1, utf8Minimum_ = 0x80;
  } else if ((byte & 0xF0) == 0xE0) {
    utf8Char_ = byte & 0x0F, utf8Missing_ = 2, utf8Minimum_ = 0x800;
  } else if ((byte & 0xF8) == 0xF0) {
    utf8Char_ = byte & 0x07, utf8Missing_ = 3, utf8Minimum_ = 0x10000;
  } else {
    return;
  }
  state_ = State::utf8;
}

void KeyDecoder::feedUtf8(std::uint8_t byte, std::vector<keys::KeyCode>& out) {
  if ((byte & 0xC0) != 0x80) {  // broken character: drop it, keep the byte
    state_ = State::idle;
    feedIdle(byte, out);
    return;
  }
  utf8Char_ = (utf8Char_ << 6) | (byte & 0x3F);
  if (--utf8Missing_ > 0) return;
  state_ = State::idle;
  if (utf8Char_ < utf8Minimum_ || utf8Char_ < 0x80) return;  // overlong
  if (const auto code = codec::unicodeToCp437(utf8Char_)) out.push_back(*code);
}

void KeyDecoder::feedSequence(std::uint8_t byte, std::vector<keys::KeyCode>& out) {
  if (byte == 0x1B) {  // a new Esc cuts an unfinished sequence off
    sequence_.clear();
    state_ = State::escape;
    return;
  }
  sequence_ += static_cast<char>(byte);
  if (sequenceComplete(sequence_)) {
    finishSequence(out);
  } else if (sequence_.size() >= kMaxSequence) {
    sequence_.clear();
    state_ = State::discard;
  }
}

void KeyDecoder::finishSequence(std::vector<keys::KeyCode>& out) {
  if (const auto key = keyOfSequence(sequence_); key != 0) out.push_back(key);
  sequence_.clear();
  state_ = State::idle;
}

void KeyDecoder::flush(std::vector<keys::KeyCode>& out) {
  switch (state_) {
    case State::escape: out.push_back(keys::kEsc); break;
    case State::sequence: {
      // Esc and then a typed "[" or "O": deliver them as typed.
      out.push_back(keys::kEsc);
      const std::string typed = sequence_;
      sequence_.clear();
      state_ = State::idle;
      for (const char c : typed) feedIdle(static_cast<std::uint8_t>(c), out);
      break;
    }
    case State::discard:
    case State::utf8:
    case State::idle: break;
  }
  state_ = State::idle;
}

}  // namespace orbilo::console
