/*
 * Draws the 80 x 25 screen buffer through ncurses and turns typed bytes into key codes. present()
 * shows the buffer or, in a window too small for it, the request to enlarge the window; readKey()
 * calls it before waiting, so pending changes are visible first. Bytes pass from nextByte()
 * through decoder_ into ready_, from which each call takes one key. active_ becomes true after a
 * successful start and false in finish(), and present(), suspend() and resume() do nothing without
 * it.
 */
#include "platform/console/curses_terminal.h"

#include <curses.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "platform/codec/codec.h"
#include "platform/console/colour_map.h"

namespace orbilo::console {
namespace {

constexpr const char* kTooSmall[] = {
    "Das Terminal ist zu klein.",
    "Die Installation braucht mindestens 80 x 25 Zeichen",
    "(80 x 24, wenn die unterste Zeile leer ist).",
    "Bitte vergrößern Sie das Fenster.",
};

}  // namespace

CursesTerminal::CursesTerminal() {
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
    startError_ = "install muss in einem Terminal gestartet werden.";
    return;
  }
  if (newterm(nullptr, stdout, stdin) == nullptr) {
    startError_ = "Das Terminal wird nicht unterstützt (TERM prüfen).";
    return;
  }
  cbreak();  // Ctrl+C still ends the program; ncurses restores the terminal
  noecho();
  // Enter must arrive as carriage return 13, not be translated to a newline.
  nonl();
  keypad(stdscr, FALSE);  // raw bytes: KeyDecoder knows the sequences
  intrflush(stdscr, FALSE);
  // All eight bits are needed, since umlauts arrive as UTF-8 bytes above 0x7F.
  meta(stdscr, TRUE);
  if (has_colors() == TRUE) start_color();
  started_ = true;
  active_ = true;
}

CursesTerminal::~CursesTerminal() { finish(); }

// A second call does nothing, so the destructor may follow an explicit finish().
void CursesTerminal::finish() {
  if (active_) endwin();
  active_ = false;
}

int CursesTerminal::rows() const {
  return LINES >= ScreenBuffer::kRows ? ScreenBuffer::kRows : ScreenBuffer::kRows - 1;
}

// Only characters count: a row of spaces on a coloured background is still blank.
bool CursesTerminal::rowBlank(int row) const {
  for (int column = 1; column <= ScreenBuffer::kColumns; ++column) {
    const std::uint8_t c = screen_.character(column, row);
    if (c != ' ' && c != 0) return false;
  }
  return true;
}

bool CursesTerminal::largeEnough() const {
  if (COLS < ScreenBuffer::kColumns) return false;
  if (LINES >= ScreenBuffer::kRows) return true;
  return LINES == ScreenBuffer::kRows - 1 && rowBlank(ScreenBuffer::kRows) &&
         !(screen_.cursorVisible() && screen_.cursorRow() == ScreenBuffer::kRows);
}

// Pairs are allocated on first use and kept per attribute. Pair 0, the terminal's default, is the
// fallback: with 64 pairs, numbers 1 to 63 are handed out and further attributes get 0.
int CursesTerminal::colourPair(std::uint8_t attribute) {
  if (has_colors() != TRUE) return 0;
  if (pairOfAttribute_[attribute] != 0) return pairOfAttribute_[attribute];
  if (nextPair_ >= COLOR_PAIRS) return 0;
  const TerminalColours colours = coloursOf(attribute, COLORS);
  init_pair(static_cast<short>(nextPair_), colours.foreground, colours.background);
  pairOfAttribute_[attribute] = static_cast<short>(nextPair_);
  return nextPair_++;
}

void CursesTerminal::drawScreen() {
  const bool colour = has_colors() == TRUE;
  const int shown = std::min(LINES, ScreenBuffer::kRows);
  for (int row = 1; row <= shown; ++row) {
    for (int column = 1; column <= ScreenBuffer::kColumns; ++column) {
      const std::uint8_t attribute = screen_.attribute(column, row);
      wchar_t text[2] = {static_cast<wchar_t>(codec::cp437Glyph(screen_.character(column, row))), L'\0'};
      attr_t style = A_NORMAL;
      if (colour) {
        if (coloursOf(attribute, COLORS).bold) style |= A_BOLD;
      } else {
        // Without colour, 0x1F becomes reverse and bold (background 1, foreground 15), while 0x07
        // stays plain.
        if ((attribute & 0x70) != 0) style |= A_REVERSE;
        if ((attribute & 0x08) != 0) style |= A_BOLD;
      }
      cchar_t cell;
      setcchar(&cell, text, style, static_cast<short>(colourPair(attribute)), nullptr);
      mvadd_wch(row - 1, column - 1, &cell);
    }
  }
  if (screen_.cursorVisible()) {
    curs_set(1);
    move(screen_.cursorRow() - 1, screen_.cursorColumn() - 1);
  } else {
    curs_set(0);
  }
}

void CursesTerminal::drawTooSmall() {
  erase();
  curs_set(0);
  int row = 0;
  for (const char* line : kTooSmall) mvaddnstr(row++, 0, line, COLS);
}

void CursesTerminal::present() {
  if (!active_) return;
  if (largeEnough()) {
    drawScreen();
  } else {
    drawTooSmall();
  }
  refresh();
}

int CursesTerminal::nextByte(bool waitForever) {
  timeout(waitForever ? -1 : kEscapeWaitMs);
  return getch();
}

keys::KeyCode CursesTerminal::readKey() {
  present();
  std::vector<keys::KeyCode> decoded;
  while (ready_.empty()) {
    // Measured before the read, because ncurses updates LINES and COLS inside getch().
    const bool wasLargeEnough = largeEnough();
    // Blocks while the decoder is idle; with bytes held, a wait of 40 ms ends in ERR, and the
    // flush below turns a lone Esc into a key.
    const int byte = nextByte(!decoder_.pending());
    if (byte == KEY_RESIZE) {
      // Keys still unread when the terminal grows were typed while the
      // screen was too small to show what they would answer: drop them, as
      // the keys read while it was too small are dropped.
      if (!wasLargeEnough && largeEnough()) {
        flushinp();
        decoder_.flush(decoded);
        decoded.clear();
      }
      present();
      continue;
    }
    decoded.clear();
    if (byte == ERR) {
      decoder_.flush(decoded);
    } else if (byte >= 0 && byte <= 0xFF) {
      decoder_.feed(static_cast<std::uint8_t>(byte), decoded);
    }
    if (!largeEnough()) continue;  // nothing is answered blind
    // One byte can yield two keys: Esc followed by x gives both, so the second waits here for the
    // next call.
    ready_.insert(ready_.end(), decoded.begin(), decoded.end());
  }
  const keys::KeyCode key = ready_.front();
  ready_.pop_front();
  return key;
}

void CursesTerminal::pause(std::chrono::milliseconds duration) {
  present();
  std::this_thread::sleep_for(duration);
}

void CursesTerminal::suspend() {
  if (!active_) return;
  // Saves the curses modes for resume(); it has to precede endwin(), which restores the shell's
  // modes.
  def_prog_mode();
  endwin();
}

void CursesTerminal::resume() {
  if (!active_) return;
  reset_prog_mode();
  // ncurses sends only differences from what it believes is shown; another program may have
  // overwritten that, so force a full repaint.
  clearok(curscr, TRUE);
  present();
}

}  // namespace orbilo::console
