/*
 * Edits one line of text in place on the screen, with word moves, scrolling and a caller-chosen
 * set of exit keys. While editing, the text is padded with blanks to its maximum length, and the
 * helpers rely on that fixed length. editField draws, reads a key, applies it as a character or an
 * editing command, and then checks whether it ends the field. The padding is removed only on
 * leaving.
 */
#include "installer/textwindows/field_editor.h"

#include <algorithm>

#include "installer/textwindows/char_sets.h"

namespace orbilo::installer {
namespace keys = console::keys;

namespace {

bool isSeparator(char c) {
  return charsets::contains(charsets::kWordSeparators, static_cast<unsigned char>(c));
}

// The padded text being edited and its cursor.
struct Edit {
  // References to the caller's variables: changes show there at once. Between keys the text is
  // exactly maxLength long.
  std::string& text;
  int& cursor;
  int maxLength;

  // Blanks are added at the end for what was removed, which keeps the length: "abcd  " with two
  // erased at 1 becomes "ad    ".
  void erase(int at, int count) {
    if (at < 0 || at >= maxLength || count <= 0) return;
    count = std::min(count, maxLength - at);
    text.erase(static_cast<std::size_t>(at), static_cast<std::size_t>(count));
    text.append(static_cast<std::size_t>(count), ' ');
  }

  // A one-character field is overwritten and its cursor stays. Otherwise the tail moves right and
  // the resize drops the blank at the end: "ab  " with x at 1 becomes "axb ".
  void insert(char c) {
    if (maxLength == 1) {
      text[0] = c;
      return;
    }
    if (text[static_cast<std::size_t>(maxLength - 1)] != ' ') return;  // full: ignore the key
    text.insert(static_cast<std::size_t>(cursor), 1, c);
    text.resize(static_cast<std::size_t>(maxLength));
    ++cursor;
  }

  // Ctrl+T: the word from the cursor up to the separator before the next
  // word; a separator alone; or everything up to the end.
  void deleteWord() {
    if (isSeparator(text[static_cast<std::size_t>(cursor)])) return erase(cursor, 1);
    int end = cursor;
    while (end < maxLength && !isSeparator(text[static_cast<std::size_t>(end)])) ++end;
    // In "foo bar" from 0 the word ends at 3 and " bar" remains. With no further word the rest of
    // the field goes.
    const int next = nextWordStart(text, cursor);
    erase(cursor, (next < 0 ? maxLength : end) - cursor);
  }

  // Stops just behind the last character that is not blank; in a full field it stays on the last
  // position.
  void toEnd() {
    cursor = maxLength - 1;
    while (cursor > 0 && text[static_cast<std::size_t>(cursor - 1)] == ' ') --cursor;
  }
};

void applyEditingKey(Edit& edit, KeyCode key) {
  switch (key) {
    case keys::kBackspace:
      if (edit.cursor > 0) edit.erase(--edit.cursor, 1);
      break;
    case keys::kDel: edit.erase(edit.cursor, 1); break;
    case keys::kCtrlT: edit.deleteWord(); break;
    case keys::kCtrlY:
      edit.text.assign(static_cast<std::size_t>(edit.maxLength), ' ');
      edit.cursor = 0;
      break;
    case keys::kHome: edit.cursor = 0; break;
    // Left and Right may step outside the field here; editField clamps the cursor before it is
    // used again.
    case keys::kLeft: --edit.cursor; break;
    case keys::kRight: ++edit.cursor; break;
    case keys::kEnd: edit.toEnd(); break;
    case keys::kCtrlLeft: edit.cursor = previousWordStart(edit.text, edit.cursor); break;
    case keys::kCtrlRight:
      if (const int next = nextWordStart(edit.text, edit.cursor); next >= 0) edit.cursor = next;
      break;
    default: break;
  }
}

void removeTrailingBlanks(std::string& text) {
  const auto last = text.find_last_not_of(' ');
  text.resize(last == std::string::npos ? 0 : last + 1);
}

}  // namespace

// Skips the rest of the current word, then the separators: in "foo bar" 0 leads to 4, and 4 gives
// -1 as no word follows.
int nextWordStart(std::string_view text, int cursor) {
  const int length = static_cast<int>(text.size());
  int at = std::max(cursor, 0);
  while (at < length && !isSeparator(text[static_cast<std::size_t>(at)])) ++at;
  while (at < length && isSeparator(text[static_cast<std::size_t>(at)])) ++at;
  return at < length ? at : -1;
}

// Runs backwards over separators, then over the word before them: in "foo bar" both 7 and 5 lead
// to 4, and 4 leads to 0.
int previousWordStart(std::string_view text, int cursor) {
  int at = std::min(cursor, static_cast<int>(text.size()));
  while (at > 0 && isSeparator(text[static_cast<std::size_t>(at - 1)])) --at;
  while (at > 0 && !isSeparator(text[static_cast<std::size_t>(at - 1)])) --at;
  return at;
}

KeyCode editField(TextScreen& screen, std::string& text, const FieldSetup& field, int& cursor, bool started) {
  const int maxLength = std::max(field.maxLength, 1);
  const int visibleWidth = std::max(field.visibleWidth, 1);
  // In a freshly entered field with the cursor at the start, a typed character replaces the old
  // text. Any other first key keeps it for editing.
  const bool replaceOnFirstKey = !started && cursor == 0;
  bool firstKey = true;
  int offset = 0;
  Edit edit{text, cursor, maxLength};
  KeyCode key = 0;
  for (;;) {
    // Restores the fixed length before each drawing; a preset text that is too long is cut here.
    text.resize(static_cast<std::size_t>(maxLength), ' ');
    cursor = std::clamp(cursor, 0, maxLength - 1);
    // Scrolls just enough to keep the cursor visible: with width 10 and cursor 12 the offset
    // becomes 3 and the cursor sits in the last visible column.
    if (cursor - offset >= visibleWidth) offset = cursor - visibleWidth + 1;
    if (cursor < offset) offset = cursor;
    screen.putText(field.column, field.row,
                   std::string_view(text).substr(static_cast<std::size_t>(offset),
                                                 static_cast<std::size_t>(visibleWidth)),
                   field.attribute);
    screen.setCursor(field.column + cursor - offset, field.row);
    key = screen.readKey();
    // The range test comes first because the cast would cut a larger key code to its low byte and
    // could take it for a character.
    const bool allowed = key < 256 && charsets::contains(field.allowed, static_cast<unsigned char>(key));
    if (firstKey && replaceOnFirstKey && allowed) text.assign(static_cast<std::size_t>(maxLength), ' ');
    firstKey = false;
    std::uint8_t exitByte = static_cast<std::uint8_t>(key & 0xFF);
    if (allowed) {
      edit.insert(static_cast<char>(key));
      // Typed characters count as a blank for the exit test, so a blank in exitKeys ends the field
      // after any allowed character.
      exitByte = ' ';
    } else {
      applyEditingKey(edit, key);
    }
    // Tested after the key was applied, so an exit key that is also an editing key still has its
    // effect.
    if (field.exitKeys.find(static_cast<char>(exitByte)) != std::string_view::npos) break;
  }
  cursor = std::clamp(cursor, 0, maxLength - 1);
  removeTrailingBlanks(text);
  screen.setCursor(TextScreen::kHiddenColumn, TextScreen::kHiddenRow);
  return key;
}

}  // namespace orbilo::installer
