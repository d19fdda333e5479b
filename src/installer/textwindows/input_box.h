#pragma once
// `inputBox`: a question in a small framed window with a one-line answer.
//
// The window's style becomes 1, its width visibleWidth + prompt length + 5
// and its height 3; it is opened, framed and cleared, the prompt is written
// at (2, 1) in the window attribute, the answer is edited right behind it in
// the field attribute, and the window is closed again.

#include <optional>
#include <string>
#include <string_view>

#include "installer/textwindows/field_editor.h"
#include "installer/textwindows/text_screen.h"

namespace orbilo::installer {

// The key that ended the answer, or nothing when the window could not be
// opened (memory short).
[[nodiscard]] std::optional<KeyCode> inputBox(TextScreen& screen, TextWindow& window, std::string_view prompt,
                                              std::string& answer, int maxLength, int visibleWidth,
                                              std::string_view allowed, std::string_view exitKeys);

}  // namespace orbilo::installer
