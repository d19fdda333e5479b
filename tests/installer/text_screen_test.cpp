/*
 * Checks the text windows by drawing into a scripted terminal and reading back its cells,
 * characters and attributes separately. A window is defined, opened, drawn and closed; opening
 * saves the cells beneath it and closing puts them back, so windows that overlap must be closed in
 * reverse order. The memory for titles and saved cells comes from a budget that can refuse, and
 * the calls then report -1. The input box is checked through the snapshot taken when it asks for a
 * key, because its window is gone once it returns.
 */
#include "installer/textwindows/text_screen.h"

#include <gtest/gtest.h>

#include "installer/textwindows/char_sets.h"
#include "installer/textwindows/frame_styles.h"
#include "installer/textwindows/input_box.h"
#include "tests/installer/scripted_terminal.h"

namespace orbilo::installer {
namespace {

namespace keys = console::keys;
using console::ScreenBuffer;
using orbilo::testing::ScriptedTerminal;

class TextScreenTest : public ::testing::Test {
 protected:
  // A screen with a different character and attribute in every cell, so a
  // restore that is off by one cell shows.
  void paintPattern() {
    for (int row = 1; row <= ScreenBuffer::kRows; ++row) {
      for (int column = 1; column <= ScreenBuffer::kColumns; ++column) {
        // One column further changes the attribute by 7 and one row further by 1, and the letter
        // moves on in both cases. Cell (1, 1) gets "C" with attribute 8.
        terminal_.screen().setCell(column, row, static_cast<std::uint8_t>('A' + (column + row) % 26),
                                   static_cast<std::uint8_t>((column * 7 + row) & 0xFF));
      }
    }
  }

  TextWindow window(int column, int row, int width, int height, int style, const char* title = nullptr) {
    TextWindow w;
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns a window.
    EXPECT_EQ(screen_.defineWindow(w, title ? std::optional<std::string_view>(title) : std::nullopt, style,
                                   0x1F, 0x1E, column, row, width, height),
              0);
    return w;
  }

  ScriptedTerminal terminal_;
  MemoryBudget memory_;
  // Declared last because it is built from the terminal and the budget, which must also outlive
  // it.
  TextScreen screen_{terminal_, memory_};
};

TEST_F(TextScreenTest, WindowsClosedInReverseOrderRestoreTheScreenExactly) {
  paintPattern();
  const ScreenBuffer before = terminal_.screen();
  const std::size_t freeBefore = memory_.freeBytes();
  // The windows overlap: the first covers columns 3 to 77 and rows 7 to 11, the second columns 15
  // to 64 and rows 5 to 14. The second therefore saves parts of the first.
  TextWindow first = window(3, 7, 75, 5, 7, "      Installation      ");
  TextWindow second = window(15, 5, 50, 10, 4, "Fehler");
  for (TextWindow* w : {&first, &second}) {
    ASSERT_EQ(screen_.openWindow(*w), 0);
    screen_.drawFrame(*w);
    screen_.clearWindow(*w);
    screen_.writeInWindow(*w, 2, 1, "Inhalt", 0x4F);
  }
  EXPECT_EQ(screen_.openWindowCount(), 2u);
  EXPECT_NE(terminal_.screen(), before);
  screen_.closeWindow(second);
  screen_.closeWindow(first);
  EXPECT_EQ(terminal_.screen(), before);
  EXPECT_EQ(screen_.openWindowCount(), 0u);
  // Closing a window that is no longer open is reported and changes nothing in the count.
  EXPECT_EQ(screen_.closeWindow(first), -1);
  // The windows still own their title memory after closing, so those bytes are added before
  // comparing.
  EXPECT_EQ(memory_.freeBytes() + first.titleMemory.size() + second.titleMemory.size(), freeBefore)
      << "save buffers are given back";
}

struct FrameCase {
  int style;
  const char* corners;  // top-left, top-right, bottom-left, bottom-right, horizontal, vertical (UTF-8)
};

// The parameter interface is added on its own because TestWithParam would bring in a second Test
// base beside the fixture's.
class FrameStyleTest : public TextScreenTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameStyleTest, DrawsTheStylesCharactersTitleAndInterior) {
  const FrameCase& c = GetParam();
  // Covers columns 10 to 21 and rows 5 to 8, which gives the corner positions checked below.
  TextWindow w = window(10, 5, 12, 4, c.style, "Tit");
  ASSERT_EQ(screen_.openWindow(w), 0);
  screen_.drawFrame(w);
  screen_.clearWindow(w);
  const ScreenBuffer& s = terminal_.screen();
  auto glyph = [&](int column, int row) {
    std::string out;
    codec::appendUtf8(out, codec::cp437Glyph(s.character(column, row)));
    return out;
  };
  // Decoded to code points first, since a box character takes three bytes in UTF-8 and a byte
  // index would miss it.
  const auto pieces = codec::decodeUtf8(c.corners).value();
  auto piece = [&](int i) {
    return codec::encodeUtf8(std::u32string(1, pieces[static_cast<std::size_t>(i)]));
  };
  EXPECT_EQ(glyph(10, 5), piece(0));
  EXPECT_EQ(glyph(21, 5), piece(1));
  EXPECT_EQ(glyph(10, 8), piece(2));
  EXPECT_EQ(glyph(21, 8), piece(3));
  // Column 11 lies left of the title, which starts at 14, so the line shows there.
  EXPECT_EQ(glyph(11, 5), piece(4));
  EXPECT_EQ(glyph(11, 8), piece(4));
  EXPECT_EQ(glyph(10, 6), piece(5));
  EXPECT_EQ(glyph(21, 7), piece(5));
  // Title centred: column + (12 - 3) / 2 = 14.
  EXPECT_EQ(s.rowBytes(5).substr(13, 3), "Tit");
  for (int column = 10; column <= 21; ++column) {
    for (int row = 5; row <= 8; ++row) EXPECT_EQ(s.attribute(column, row), 0x1F) << column << "," << row;
  }
  // Row bytes count from 0, so this is columns 11 to 20, the inside without the two borders.
  EXPECT_EQ(s.rowBytes(6).substr(10, 10), std::string(10, ' '));
  EXPECT_EQ(s.attribute(9, 6), 0x07) << "nothing outside the window";
  EXPECT_EQ(s.attribute(22, 6), 0x07);
}

// Styles 8 to 11 repeat the lines of 1 to 4, style 6 has tees for corners so that it can join
// lines above and below, and style 7 is a frame of blanks.
INSTANTIATE_TEST_SUITE_P(Styles, FrameStyleTest,
                         ::testing::Values(FrameCase{1, "╓╖╙╜─║"}, FrameCase{2, "╒╕╘╛═│"},
                                           FrameCase{3, "┌┐└┘─│"}, FrameCase{4, "╔╗╚╝═║"},
                                           FrameCase{5, "╔╗╚╝═║"}, FrameCase{6, "├┤├┤─│"},
                                           FrameCase{7, "      "}, FrameCase{8, "╓╖╙╜─║"},
                                           FrameCase{9, "╒╕╘╛═│"}, FrameCase{10, "┌┐└┘─│"},
                                           FrameCase{11, "╔╗╚╝═║"}),
                         [](const ::testing::TestParamInfo<FrameCase>& info) {
                           return "style" + std::to_string(info.param.style);
                         });

TEST(FrameCharactersTest, ElevenPiecesPerStyleWithTeesAndCross) {
  EXPECT_EQ(frameCharacters(4)[kCross], 0xCE);      // ╬
  EXPECT_EQ(frameCharacters(3)[kLeftTee], 0xC3);    // ├
  EXPECT_EQ(frameCharacters(1)[kTopTee], 0xC2);     // ┬
  EXPECT_EQ(frameCharacters(2)[kBottomTee], 0xCF);  // ╧
  // A style number past the last one falls back to the blank frame.
  EXPECT_EQ(frameCharacters(12), frameCharacters(7));
}

TEST_F(TextScreenTest, PutTextRunsOnInScreenMemoryAndStopsAtItsEnd) {
  // Columns 78 to 80 take "abc" and the rest continues at the start of row 2, as in one run of
  // cells.
  screen_.putText(78, 1, "abcde", 0x1F);
  EXPECT_EQ(terminal_.screen().rowBytes(1).substr(77), "abc");
  EXPECT_EQ(terminal_.screen().rowBytes(2).substr(0, 2), "de");
  screen_.putText(79, 25, "xyz", 0x1F);  // must not write past the screen
  EXPECT_EQ(terminal_.screen().rowBytes(25).substr(78), "xy");
  screen_.clearScreen(0x08);
  for (int row = 1; row <= ScreenBuffer::kRows; ++row) {
    EXPECT_EQ(terminal_.screen().rowBytes(row), std::string(80, ' '));
    EXPECT_EQ(terminal_.screen().attribute(80, row), 0x08);
  }
}

TEST_F(TextScreenTest, DefineWindowKeepsFieldsGivenAsZero) {
  TextWindow w = window(3, 1, 75, 5, 7);
  EXPECT_TRUE(w.title().empty());
  // Only the title, the attribute and the row are given; each zero leaves the earlier value, so
  // column 3 and width 75 stay.
  ASSERT_EQ(screen_.defineWindow(w, "Neu", 0, 0x4F, 0, 0, 13, 0, 0), 0);
  EXPECT_EQ(w.title(), "Neu");
  EXPECT_EQ(w.style, 7);
  EXPECT_EQ(w.attribute, 0x4F);
  EXPECT_EQ(w.fieldAttribute, 0x1E);
  EXPECT_EQ(w.column, 3);
  EXPECT_EQ(w.row, 13);
  EXPECT_EQ(w.width, 75);
}

TEST(MemoryBudgetTest, HandsOutMemoryOnlyWhileMoreThan1000BytesStayFree) {
  MemoryBudget memory(2000);
  // 2000 - 1000 leaves exactly 1000, which is not enough. 999 leaves 1001 and is granted, and
  // after that even one byte is refused.
  EXPECT_FALSE(memory.allocate(1000));
  auto block = memory.allocate(999);
  ASSERT_TRUE(block);
  EXPECT_EQ(memory.freeBytes(), 1001u);
  EXPECT_FALSE(memory.allocate(1));
  // Giving up the block returns its bytes to the budget.
  block.reset();
  EXPECT_EQ(memory.freeBytes(), 2000u);
}

TEST(MemoryBudgetTest, AWindowThatDoesNotFitIsNotOpened) {
  ScriptedTerminal terminal;
  MemoryBudget memory(1500);
  TextScreen screen(terminal, memory);
  TextWindow w;
  ASSERT_EQ(screen.defineWindow(w, std::nullopt, 7, 0x1F, 0, 3, 1, 75, 5), 0);  // 750 bytes to save
  // 75 x 5 cells of two bytes are 750, and 1500 - 750 leaves less than the reserve. Defining the
  // window worked because it has no title to store.
  EXPECT_EQ(screen.openWindow(w), -1);
  EXPECT_EQ(screen.openWindowCount(), 0u);
  // The title also counts: 1500 - 600 = 900 is below the reserve.
  EXPECT_EQ(screen.defineWindow(w, std::string(600, 'x'), 0, 0, 0, 0, 0, 0, 0), -1);
}

TEST_F(TextScreenTest, InputBoxAsksInAFramedWindowAndRestoresTheScreen) {
  paintPattern();
  const ScreenBuffer before = terminal_.screen();
  // Width 0 leaves the width to inputBox, which sets it from the answer length, the prompt and 5
  // more columns.
  TextWindow w = window(10, 19, 0, 3, 1, "KF");
  w.attribute = 0x70;
  w.fieldAttribute = 0x07;
  terminal_.addKeys({'n', keys::kEnter});
  std::string answer = "j";
  const auto key = inputBox(screen_, w, "Frage?", answer, 1, 1, charsets::kYesNo, "\r");
  ASSERT_TRUE(key);
  EXPECT_EQ(*key, keys::kEnter);
  EXPECT_EQ(answer, "n");
  EXPECT_EQ(w.width, 1 + 6 + 5);
  EXPECT_EQ(w.style, 1);
  // The first snapshot is taken before "n" is read, so it still shows the preset answer "j".
  const ScreenBuffer& asked = terminal_.screensAtKeys().front();
  EXPECT_EQ(asked.rowBytes(20).substr(11, 6), "Frage?");  // prompt at (2, 1)
  // The prompt fills columns 12 to 17, column 18 stays free and the answer stands in column 19.
  EXPECT_EQ(asked.character(10 + 6 + 3, 20), 'j');        // answer behind the prompt
  EXPECT_EQ(asked.attribute(10 + 6 + 3, 20), 0x07);       // in the field attribute
  EXPECT_EQ(asked.character(10, 19), 0xD6);               // style 1: ╓
  EXPECT_EQ(terminal_.screen(), before);
}

}  // namespace
}  // namespace orbilo::installer
