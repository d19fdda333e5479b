/*
 * Shows a text file page by page on the text screen. The file is read and converted to screen
 * lines once; then a loop draws a page and its status line, waits for a key and lets it choose the
 * next top line, until a leaving key gives -1. The screen contents and cursor are saved before the
 * first page and put back at the end.
 */
#include "installer/flow/text_viewer.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "installer/flow/screen_text.h"
#include "platform/codec/codec.h"

namespace orbilo::installer {
namespace keys = console::keys;

namespace {

constexpr std::uint8_t kTextAttribute = 0x07;
constexpr std::uint8_t kStatusAttribute = 0x70;

// A tab fills up to the next multiple of eight: after "ab" it adds 6 blanks, after 8 characters a
// full 8. Carriage returns are dropped, so files with CR LF line ends show cleanly.
std::string expandTabs(const std::string& line) {
  std::string out;
  for (const char c : line) {
    if (c == '\t') {
      out.append(8 - out.size() % 8, ' ');
    } else if (c != '\r') {
      out += c;
    }
  }
  return out;
}

// top counts from 0, the display from 1: 30 lines with top 6 and 24 page rows read "7-30 von 30".
// An empty file reads "0-0 von 0".
std::string statusLine(const std::filesystem::path& file, int top, int count, int pageRows) {
  const int last = std::min(top + pageRows, count);
  std::string text = " " + file.filename().string() + "   Zeile " + std::to_string(count == 0 ? 0 : top + 1) +
                     "-" + std::to_string(last) + " von " + std::to_string(count) +
                     "   Pfeile/Bild: blättern   Esc: weiter";
  std::string screen = screenText(text);
  // Pads or cuts to the full width, so the bar spans the row.
  screen.resize(console::ScreenBuffer::kColumns, ' ');
  return screen;
}

// New first line for a paging key, or -1 when the key leaves the viewer.
int scrolled(KeyCode key, int top, int count, int pageRows) {
  // The last page stays full: 30 lines on 24 rows allow top 6 at most. Shorter files give 0 and
  // cannot scroll.
  const int lastTop = std::max(0, count - pageRows);
  switch (key) {
    case keys::kUp: return std::max(0, top - 1);
    case keys::kDown: return std::min(lastTop, top + 1);
    case keys::kPageUp: return std::max(0, top - pageRows);
    case keys::kPageDown:
    case ' ': return std::min(lastTop, top + pageRows);
    case keys::kHome: return 0;
    case keys::kEnd: return lastTop;
    case keys::kEsc:
    case keys::kEnter:
    case 'q':
    case 'Q': return -1;
    // Other keys keep the position; the same page is simply drawn again.
    default: return top;
  }
}

}  // namespace

std::vector<std::string> viewerLines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {screenText("Die Datei " + file.filename().string() + " wurde nicht gefunden.")};
  std::ostringstream content;
  content << in.rdbuf();
  const std::string bytes = content.str();
  // The encoding is decided once for the whole file: a single malformed sequence makes all of it
  // code page 437.
  const std::string text = codec::decodeUtf8(bytes) ? bytes : codec::cp437ToUtf8(bytes);
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    // After the conversion one byte is one screen column, so the cut below can go by size().
    std::string shown = screenText(expandTabs(line));
    if (shown.size() > console::ScreenBuffer::kColumns) shown.resize(console::ScreenBuffer::kColumns);
    lines.push_back(shown);
  }
  return lines;
}

void showTextFile(TextScreen& screen, const std::filesystem::path& file) {
  const std::vector<std::string> lines = viewerLines(file);
  const int count = static_cast<int>(lines.size());
  std::vector<std::uint8_t> saved(console::ScreenBuffer::kBytes);
  screen.saveRect(1, 1, console::ScreenBuffer::kColumns, console::ScreenBuffer::kRows, saved.data());
  const int oldColumn = screen.buffer().cursorColumn();
  const int oldRow = screen.buffer().cursorRow();
  screen.setCursor(TextScreen::kHiddenColumn, TextScreen::kHiddenRow);
  // top doubles as the loop condition: scrolled() returns -1 for a leaving key.
  for (int top = 0; top >= 0;) {
    // The page is one row shorter on a terminal of 24 lines, so the status
    // line stays on screen and the last buffer row stays blank.
    const int statusRow = screen.terminal().rows();
    const int pageRows = statusRow - 1;
    screen.clearScreen(kTextAttribute);
    for (int row = 0; row < pageRows && top + row < count; ++row) {
      screen.putText(1, row + 1, lines[static_cast<std::size_t>(top) + static_cast<std::size_t>(row)],
                     kTextAttribute);
    }
    screen.putText(1, statusRow, statusLine(file, top, count, pageRows), kStatusAttribute);
    top = scrolled(screen.readKey(), top, count, pageRows);
  }
  // Must use the same rectangle as saveRect above, since the saved bytes are laid out for it.
  screen.restoreRect(1, 1, console::ScreenBuffer::kColumns, console::ScreenBuffer::kRows, saved.data());
  screen.setCursor(oldColumn, oldRow);
}

}  // namespace orbilo::installer
