#pragma once
// `editField`: the one-line input field editor.
//
// The text is edited in place as code page 437 bytes. While editing it is
// padded with blanks to maxLength; on exit trailing blanks are removed. The
// visible part of visibleWidth cells scrolls so the cursor stays in view.
// An allowed character is inserted at the cursor (with maxLength 1 it
// replaces the one character); a full text ignores further characters.
// Editing keys: Backspace, Del, Ctrl+T (delete word), Ctrl+Y (delete all),
// Home, End, Left, Right, Ctrl+Left, Ctrl+Right (word moves).
// Editing ends on a key whose low byte (an extended key's scan code, a plain
// key's code) is in exitKeys; an inserted character counts as a blank there.
// When started is false and the cursor given is 0, a first key that is an
// allowed character replaces the whole old text.

#include <cstdint>
#include <string>
#include <string_view>

#include "installer/textwindows/text_screen.h"

namespace orbilo::installer {

struct FieldSetup {
  int column = 1;  // where the visible part starts on screen
  int row = 1;
  int maxLength = 1;          // at least 1
  int visibleWidth = 1;       // at least 1
  std::string_view allowed;   // allowed characters (charsets.h)
  std::string_view exitKeys;  // bytes: plain key codes or scan codes
  std::uint8_t attribute = 0x07;
};

// Returns the key that ended the editing; cursor is the position in and out
// (0-based).
[[nodiscard]] KeyCode editField(TextScreen& screen, std::string& text, const FieldSetup& field, int& cursor,
                                bool started = false);

// The word positions the editor moves to, exposed for the tests.
[[nodiscard]] int nextWordStart(std::string_view text, int cursor);      // -1 when none
[[nodiscard]] int previousWordStart(std::string_view text, int cursor);  // 0 when none

}  // namespace orbilo::installer
