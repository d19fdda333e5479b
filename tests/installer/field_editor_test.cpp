/*
 * Feeds scripted keys to editField and checks the text, the cursor, the key that ended the editing
 * and what stood on the screen. The main test takes its rows from a table: each gives a starting
 * state and the keys, and the test adds Enter, the one exit key there. Keys must be queued before
 * the call, since editField returns only at an exit key. Two further tests cover the choice of
 * exit keys, with text and cursor carried from call to call, and the word search behind the word
 * moves.
 */
#include "installer/textwindows/field_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "installer/textwindows/char_sets.h"
#include "tests/installer/scripted_terminal.h"

namespace orbilo::installer {
namespace {

namespace keys = console::keys;
using orbilo::testing::ScriptedTerminal;

// No terminating zero, so the length must be given wherever this becomes a string_view.
constexpr char kEnterOnly[] = {13};

struct EditCase {
  const char* name;
  std::string text;  // before
  int maxLength;
  int visibleWidth;
  // Counted from 0, as is expectedCursor.
  int cursor;  // given
  // If false and the cursor is at 0, a first typed character replaces the old text: "orbilo" and
  // "neu" give "neu". If true it is inserted: "x" gives "xorbilo".
  bool started;
  std::vector<KeyCode> keys;  // Enter is added at the end
  std::string expected;       // after, trailing blanks removed
  // May lie beyond `expected`, whose trailing blanks are gone: deleting "world." from "hello
  // world." leaves "hello" with the cursor at 6. In a full field it stays on the last cell, 8 of 9
  // places.
  int expectedCursor;
  std::string shown;  // the visible part at the last key (before Enter), "" = not checked
};

// Keys, then Enter.
std::vector<KeyCode> typed(const std::string& text, std::vector<KeyCode> more = {}) {
  std::vector<KeyCode> out;
  // The cast keeps bytes above 0x7F positive; where char is signed, 0x81 would otherwise become a
  // negative key code.
  for (const char c : text) out.push_back(static_cast<unsigned char>(c));
  out.insert(out.end(), more.begin(), more.end());
  return out;
}

class FieldEditorTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(FieldEditorTest, EditsAsTheOldEditorDid) {
  const EditCase& c = GetParam();
  ScriptedTerminal terminal;
  MemoryBudget memory;
  TextScreen screen(terminal, memory);
  for (const KeyCode key : c.keys) terminal.addKeys({key});
  terminal.addKeys({keys::kEnter});
  FieldSetup field;
  // Screen columns and rows count from 1, string offsets from 0, so column 13 is offset 12 in the
  // row checks below.
  field.column = 13;
  field.row = 9;
  field.maxLength = c.maxLength;
  field.visibleWidth = c.visibleWidth;
  field.allowed = charsets::kGeneral;
  field.exitKeys = std::string_view(kEnterOnly, 1);
  field.attribute = 0x1E;
  std::string text = c.text;
  int cursor = c.cursor;
  EXPECT_EQ(editField(screen, text, field, cursor, c.started), keys::kEnter);
  EXPECT_EQ(text, c.expected) << c.name;
  EXPECT_EQ(cursor, c.expectedCursor) << c.name;
  if (!c.shown.empty()) {
    // The last recorded screen is the one shown while Enter was awaited, so it has the effect of
    // the keys before it.
    const auto& atEnter = terminal.screensAtKeys().back();
    EXPECT_EQ(atEnter.rowBytes(9).substr(12, static_cast<std::size_t>(c.visibleWidth)), c.shown) << c.name;
    EXPECT_EQ(atEnter.attribute(13, 9), 0x1E);
    // The number of characters scrolled out on the left. With the cursor at 25 and 21 visible
    // cells it is 25 - 21 + 1 = 5: the field shows text from "f" on and the cursor stands in
    // column 13 + 25 - 5 = 33, its last cell.
    const int offset = std::max(0, c.expectedCursor - c.visibleWidth + 1);
    EXPECT_EQ(atEnter.cursorColumn(), 13 + c.expectedCursor - offset) << c.name;
  }
  EXPECT_FALSE(terminal.screen().cursorVisible()) << "the cursor is hidden on exit";
}

// clang-format off
const EditCase kCases[] = {
    {"first key replaces the old text", "orbilo", 78, 21, 0, false, typed("neu"), "neu", 3, ""},
    {"first key is an editing key: text kept", "orbilo", 78, 21, 0, false, {keys::kEnd, 'x'}, "orbilox", 7, ""},
    {"started: first key inserts", "orbilo", 78, 21, 0, true, typed("x"), "xorbilo", 1, ""},
    {"cursor not at the start: first key inserts", "orbilo", 78, 21, 3, false, typed("x"), "orbxilo", 4, ""},
    {"full field ignores typing", "", 9, 9, 0, false, typed("abcdefghijk"), "abcdefghi", 8, "abcdefghi"},
    {"Backspace frees a place in a full field", "", 9, 9, 0, false, typed("abcdefghi", {keys::kBackspace, 'x'}),
     "abcdefgxi", 8, ""},
    {"maxLength 1 replaces the character", "c", 1, 1, 0, false, typed("de"), "e", 0, "e"},
    {"characters outside the set are refused", "", 9, 9, 0, false, typed("a*b<c"), "abc", 3, ""},
    {"scrolling keeps the cursor in the last visible cell", "", 78, 21, 0, false,
     typed("abcdefghijklmnopqrstuvwxy"), "abcdefghijklmnopqrstuvwxy", 25, "fghijklmnopqrstuvwxy "},
    {"scrolling back with Home", "abcdefghijklmnopqrstuvwxyz", 78, 21, 0, false, {keys::kEnd, keys::kHome},
     "abcdefghijklmnopqrstuvwxyz", 0, "abcdefghijklmnopqrstu"},
    {"End stands behind the last non-blank", "orbilo", 78, 21, 0, false, {keys::kEnd}, "orbilo", 6, ""},
    {"End on a full field stands on the last cell", "abcdefghi", 9, 9, 0, false, {keys::kEnd}, "abcdefghi", 8, ""},
    {"Ctrl+T on the first letter deletes the word", "hello world", 78, 21, 0, false, {keys::kCtrlT}, " world", 0,
     ""},
    {"Ctrl+T on a separator deletes it alone", "hello world", 78, 21, 0, false,
     {keys::kCtrlRight, keys::kLeft, keys::kCtrlT}, "helloworld", 5, ""},
    {"Ctrl+T on the last word deletes to the end", "hello world.", 78, 21, 0, false,
     {keys::kCtrlRight, keys::kCtrlT}, "hello", 6, ""},
    {"Ctrl+Y deletes everything", "hello world", 78, 21, 0, false, {keys::kEnd, keys::kCtrlY, 'x'}, "x", 1, ""},
    {"Del deletes at the cursor", "orbilo", 78, 21, 0, false, {keys::kRight, keys::kDel}, "obilo", 1, ""},
    {"Backspace at the start does nothing", "orbilo", 78, 21, 0, false, {keys::kBackspace}, "orbilo", 0, ""},
    {"Left and Right stay inside the field", "ab", 3, 3, 0, false,
     {keys::kLeft, keys::kRight, keys::kRight, keys::kRight, keys::kRight}, "ab", 2, ""},
    {"Ctrl+Right to the next word, unchanged at the last", "eins zwei", 78, 21, 0, false,
     {keys::kCtrlRight, keys::kCtrlRight}, "eins zwei", 5, ""},
    {"Ctrl+Left to the previous word start, then the start", "eins zwei drei", 78, 21, 0, false,
     {keys::kEnd, keys::kCtrlLeft, keys::kCtrlLeft, keys::kLeft, keys::kCtrlLeft}, "eins zwei drei", 0, ""},
    {"word moves stop at path separators", "c:\\orbilo\\daten", 78, 21, 0, false,
     {keys::kCtrlRight, keys::kCtrlRight}, "c:\\orbilo\\daten", 10, ""},
    {"umlauts are letters", "", 9, 9, 0, false, typed("B\x81ro"), "B\x81ro", 4, ""},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, FieldEditorTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EditCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores here and
                           // wants each name once, so two case names must not differ in
                           // punctuation alone. "Ctrl+Y deletes everything" becomes
                           // Ctrl_Y_deletes_everything.
                           std::string name;
                           for (const char ch : std::string(info.param.name)) {
                             // isalnum is undefined for negative values, hence the cast.
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           }
                           return name;
                         });

TEST(FieldEditorExitTest, EndsOnlyOnTheExitKeysAndReportsTheKey) {
  ScriptedTerminal terminal;
  MemoryBudget memory;
  TextScreen screen(terminal, memory);
  // Esc, Enter, Up, Down, F2 as the form has them.
  const char exitKeys[] = {27, 13, 0x48, 0x50, 0x3C};
  FieldSetup field;
  field.maxLength = 9;
  field.visibleWidth = 9;
  field.allowed = charsets::kLetters;
  field.exitKeys = std::string_view(exitKeys, sizeof exitKeys);
  // "H" (0x48, Up's scan code) is allowed and inserted: counts as a blank.
  // "<" (0x3C, F2's scan code) is not allowed: it ends the editing.
  terminal.addKeys({'H', '<'});
  std::string text;
  int cursor = 0;
  EXPECT_EQ(editField(screen, text, field, cursor), '<');
  EXPECT_EQ(text, "H");
  // `started` is true from here on, so the "H" from the first call is kept as text to be edited.
  terminal.addKeys({keys::kF2});
  EXPECT_EQ(editField(screen, text, field, cursor, true), keys::kF2);
  // Page Down is not among the exit keys, so the editing goes on and ends at Up.
  terminal.addKeys({keys::kPageDown, keys::kUp});
  EXPECT_EQ(editField(screen, text, field, cursor, true), keys::kUp);
}

// Positions count from 0. With no further word the next search gives -1, also when only blanks
// follow; the previous search gives 0 instead, as for "  eins" from 2. Position 9 in "eins zwei"
// is one past the end and is a valid start.
TEST(WordPositionTest, NextAndPreviousWord) {
  EXPECT_EQ(nextWordStart("eins zwei", 0), 5);
  EXPECT_EQ(nextWordStart("eins zwei", 5), -1);
  EXPECT_EQ(nextWordStart("eins   ", 0), -1);
  EXPECT_EQ(previousWordStart("eins zwei", 9), 5);
  EXPECT_EQ(previousWordStart("eins zwei", 5), 0);
  EXPECT_EQ(previousWordStart("  eins", 2), 0);
}

}  // namespace
}  // namespace orbilo::installer
