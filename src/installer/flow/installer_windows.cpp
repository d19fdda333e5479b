/*
 * Sets up the installer's windows from one constant table that holds title, style, colours and
 * place. A single loop hands the rows to the text screen, each written into the member of
 * InstallerWindows that the row points to. It has to run before a window is opened.
 */
#include "installer/flow/installer_windows.h"

#include <array>
#include <optional>
#include <string>

#include "installer/flow/screen_text.h"

namespace orbilo::installer {
namespace {

// The member pointer lets a constant table name its target window without an InstallerWindows
// object; it is bound to the caller's object in the loop.
struct WindowDefinition {
  TextWindow InstallerWindows::*window;
  const char* title;  // UTF-8, nullptr: none
  int style;
  std::uint8_t attribute;
  std::uint8_t fieldAttribute;
  int column, row, width, height;
};

// Rows are 1-based and heights include the frame: the hint at row 22 with height 3 covers rows 22
// to 24.
constexpr std::array<WindowDefinition, 6> kWindows{{
    {&InstallerWindows::banner, nullptr, 7, 0x7B, 0x3D, 3, 1, 75, 5},
    {&InstallerWindows::form, "      Installation      ", 7, 0x3F, 0x41, 3, 7, 75, 5},
    {&InstallerWindows::hint, "Hinweis", 7, 0x1F, 0x08, 3, 22, 75, 3},
    {&InstallerWindows::progress, "Kopieren von ...", 7, 0x1F, 0x06, 3, 15, 75, 4},
    {&InstallerWindows::error, "Fehler", 7, 0x4F, 0x06, 15, 13, 50, 5},
    {&InstallerWindows::critical, "Kritischer Fehler", 1, 0x70, 0x07, 10, 19, 0, 3},
}};

}  // namespace

// Stops at the first failure, so windows earlier in the table are already defined when -1 comes
// back.
int defineInstallerWindows(TextScreen& screen, InstallerWindows& windows) {
  for (const auto& definition : kWindows) {
    std::optional<std::string> title;
    if (definition.title != nullptr) title = screenText(definition.title);
    if (screen.defineWindow(windows.*definition.window, title, definition.style, definition.attribute,
                            definition.fieldAttribute, definition.column, definition.row, definition.width,
                            definition.height) != 0) {
      return -1;
    }
  }
  return 0;
}

}  // namespace orbilo::installer
