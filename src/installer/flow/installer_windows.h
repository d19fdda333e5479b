#pragma once
// The six windows of the installer and where they stand (1-based screen
// positions, outer sizes). The critical-error window gets its width when it
// is shown, from the length of its question.

#include "installer/textwindows/text_screen.h"
#include "installer/textwindows/text_window.h"

namespace orbilo::installer {

struct InstallerWindows {
  TextWindow banner;
  TextWindow form;
  TextWindow hint;
  TextWindow progress;
  TextWindow error;
  TextWindow critical;
};

// Defines every window; -1 when memory for a title is short.
[[nodiscard]] int defineInstallerWindows(TextScreen& screen, InstallerWindows& windows);

}  // namespace orbilo::installer
