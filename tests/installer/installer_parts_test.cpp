// The installer's smaller parts: the installation directory, the command
// texts, the built-in viewer.
#include <gtest/gtest.h>

#include <fstream>

#include "installer/flow/commands.h"
#include "installer/flow/screen_text.h"
#include "installer/flow/target_path.h"
#include "installer/flow/text_viewer.h"
#include "tests/installer/scripted_terminal.h"
#include "tests/support/sandbox.h"

namespace orbilo::installer {
namespace {

namespace fs = std::filesystem;
namespace keys = console::keys;
using orbilo::testing::ScriptedTerminal;

// One row of the table below. An empty hostPath means the drive root itself.
struct TargetCase {
  const char* directory;  // as typed (UTF-8, turned into code page 437)
  const char* dosText;
  const char* hostPath;  // below the drive root
};

class TargetPathTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TargetPathTest, TheDirectoryTextStaysBelowTheDrivesRoot) {
  // The input goes through screenText because targetPath takes the directory as code page 437. The
  // result is turned back to UTF-8 so that it can be compared with a plain literal.
  const TargetPath target = targetPath('c', "/laufwerk/c", screenText(GetParam().directory));
  EXPECT_EQ(fromScreenText(target.dosText), GetParam().dosText);
  const fs::path root = "/laufwerk/c";
  // Joining an empty path would leave a trailing slash, and "/laufwerk/c/" does not compare equal
  // to "/laufwerk/c", so the root case is compared without a join.
  EXPECT_EQ(target.directory, *GetParam().hostPath ? root / GetParam().hostPath : root)
      << GetParam().directory;
}

// The DOS text keeps what was typed and ends in exactly one backslash, while the host path is
// cleaned up. "..\..\etc" stays in the text but becomes "etc" on the host, so leading ".." parts
// cannot climb above the drive root.
INSTANTIATE_TEST_SUITE_P(
    Directories, TargetPathTest,
    ::testing::Values(TargetCase{"orbilo", "c:\\orbilo\\", "orbilo"}, TargetCase{"", "c:\\", ""},
                      TargetCase{"\\orbilo\\", "c:\\orbilo\\", "orbilo"},
                      TargetCase{"programme\\orbilo", "c:\\programme\\orbilo\\", "programme/orbilo"},
                      TargetCase{"a/./b", "c:\\a/./b\\", "a/b"},
                      TargetCase{"..\\..\\etc", "c:\\..\\..\\etc\\", "etc"},
                      TargetCase{"Büro", "c:\\Büro\\", "Büro"},
                      TargetCase{"x & y; (z)", "c:\\x & y; (z)\\", "x & y; (z)"}),
    [](const ::testing::TestParamInfo<TargetCase>& info) { return "case" + std::to_string(info.index); });

// Each command has a text in the old DOS form and a separate argument list with host paths.
// Directory and group come in as code page 437 and are expected back as UTF-8.
TEST(CommandsTest, KeepTheOldTextsAndCarryTheirArgumentsApart) {
  const Command view = viewCommand("/dist");
  EXPECT_EQ(view.text, "list install.txt");
  EXPECT_EQ(view.arguments, std::vector<std::string>{"/dist/install.txt"});
  const Command unpack = unpackCommand(3, "/dist", screenText("d:\\Büro\\"), "/laufwerk/d/Büro");
  EXPECT_EQ(unpack.text, "lha e /n2 daten3 d:\\Büro\\");
  EXPECT_EQ(unpack.arguments, (std::vector<std::string>{"/dist/daten3", "/laufwerk/d/Büro", "d"}));
  const Command windows = startWindowsCommand(screenText("Büro"), "/laufwerk/d/Büro");
  EXPECT_EQ(windows.text, "win start Büro");
  EXPECT_EQ(windows.arguments, (std::vector<std::string>{"/laufwerk/d/Büro", "Büro"}));
}

class TextViewerTest : public ::testing::Test {
 protected:
  fs::path write(const std::string& bytes) {
    fs::path file = orbilo::testing::freshDirectory("viewer") / "install.txt";
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the path is returned.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }
  ScriptedTerminal terminal_;
  MemoryBudget memory_;
  TextScreen screen_{terminal_, memory_};
};

TEST_F(TextViewerTest, LinesAreShownAsScreenText) {
  const std::string tail(100, 'x');
  const auto lines = viewerLines(write("a\tb\r\nÄrger über €\n" + tail + "\n"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "a       b");
  // The literal is split because "\x81ber" would read "be" as further hex digits. The euro sign
  // has no place in code page 437 and becomes "?".
  EXPECT_EQ(lines[1],
            "\x8Erger \x81"
            "ber ?");
  // A line of 100 characters is cut at the screen width, not wrapped; the count of three lines
  // above depends on that.
  EXPECT_EQ(lines[2].size(), 80u);
  // Not UTF-8: taken as code page 437.
  EXPECT_EQ(viewerLines(write("\x8E\x81\n")).front(), "\x8E\x81");
  // A missing file gives a message as its first line, so the viewer still has something to show.
  EXPECT_NE(viewerLines("/gibt/es/nicht/install.txt").front().find("wurde nicht gefunden"),
            std::string::npos);
}

TEST_F(TextViewerTest, PagesThroughTheFileAndRestoresTheScreen) {
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "Zeile " + std::to_string(i) + "\n";
  const fs::path file = write(text);
  screen_.putText(1, 1, "vorher", 0x1F);
  const console::ScreenBuffer before = terminal_.screen();
  // A page is 24 lines, with row 25 for the status. The top line goes 1, 2, 2 + 24 = 26, then 60 -
  // 24 + 1 = 37 at the end, 37 - 24 = 13, and back to 1.
  terminal_.addKeys({keys::kDown, keys::kPageDown, keys::kEnd, keys::kPageUp, keys::kHome, 'x', keys::kEsc});
  showTextFile(screen_, file);
  const auto& seen = terminal_.screensAtKeys();
  // There is one snapshot before each key is read, so seen[i] shows the effect of key i - 1.
  ASSERT_EQ(seen.size(), 7u);
  // Nine characters include the blanks after the number, which tells "Zeile 1" from "Zeile 13".
  auto first = [&](std::size_t i) { return seen[i].rowUtf8(1).substr(0, 9); };
  EXPECT_EQ(first(0), "Zeile 1  ");
  EXPECT_EQ(first(1), "Zeile 2  ");
  EXPECT_EQ(first(2), "Zeile 26 ");
  EXPECT_EQ(first(3), "Zeile 37 ");  // the last page: lines 37 to 60
  EXPECT_EQ(first(4), "Zeile 13 ");
  EXPECT_EQ(first(5), "Zeile 1  ");
  EXPECT_NE(seen[0].rowUtf8(25).find("Zeile 1-24 von 60"), std::string::npos);
  EXPECT_EQ(seen[0].attribute(1, 25), 0x70);
  EXPECT_EQ(terminal_.screen(), before);
}

}  // namespace
}  // namespace orbilo::installer
