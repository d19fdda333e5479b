#pragma once
// The built-in viewer for "install.txt", used when the user has no pager.
//
// Shows the file on the whole screen (rows 1 to 24, a status line on row 25)
// and pages with Up, Down, Page Up, Page Down, Home and End; Esc, Enter or
// "q" leave it. The file is UTF-8 (code page 437 when it is not valid
// UTF-8); tabs become blanks up to the next multiple of eight and long lines
// are cut at the screen edge. The screen is restored exactly on leaving.

#include <filesystem>
#include <string>
#include <vector>

#include "installer/textwindows/text_screen.h"

namespace orbilo::installer {

void showTextFile(TextScreen& screen, const std::filesystem::path& file);

// The file's lines as code page 437 screen text (for the tests). A missing
// file gives one line that says so.
[[nodiscard]] std::vector<std::string> viewerLines(const std::filesystem::path& file);

}  // namespace orbilo::installer
