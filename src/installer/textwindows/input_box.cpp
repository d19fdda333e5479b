/*
 * Asks one question in a framed window and returns the key that ended the answer; the window is
 * open only during the call.
 */
#include "installer/textwindows/input_box.h"

namespace orbilo::installer {

std::optional<KeyCode> inputBox(TextScreen& screen, TextWindow& window, std::string_view prompt,
                                std::string& answer, int maxLength, int visibleWidth,
                                std::string_view allowed, std::string_view exitKeys) {
  const int promptLength = static_cast<int>(prompt.size());
  window.style = 1;
  // Two borders, the prompt, the field and three blanks. With a prompt of 6 and a field of 10 the
  // width is 21: prompt at offsets 2 to 7, field at 9 to 18, right border at 20.
  window.width = visibleWidth + promptLength + 5;
  window.height = 3;
  // Must come before any drawing, because it saves the cells the window will cover.
  if (screen.openWindow(window) != 0) return std::nullopt;
  screen.drawFrame(window);
  screen.clearWindow(window);
  screen.writeInWindow(window, 2, 1, prompt, window.attribute);
  FieldSetup field;
  field.column = window.column + promptLength + 3;
  field.row = window.row + 1;
  field.maxLength = maxLength;
  field.visibleWidth = visibleWidth;
  field.allowed = allowed;
  field.exitKeys = exitKeys;
  field.attribute = window.fieldAttribute;
  int cursor = 0;
  const KeyCode key = editField(screen, answer, field, cursor);
  screen.closeWindow(window);
  return key;
}

}  // namespace orbilo::installer
