#pragma once
// The menu bar of a calendar window, built from a table of lines.

#include <functional>
#include <initializer_list>

class QMenuBar;
class QWidget;

namespace orbilo::views {

struct CalendarMenuLine {
  enum Kind { Popup, EndPopup, Item, Check } kind;
  int id;
  const char* text;  // UTF-8, with its "&" mnemonic
  const char* keys = "";
};

// Builds the menu; every item triggers `run` with its id.
QMenuBar* buildCalendarMenu(QWidget* window, std::initializer_list<CalendarMenuLine> lines,
                            const std::function<void(int)>& run);
// The check mark of item `id` of the window's menu.
[[nodiscard]] bool isCalendarItemChecked(const QWidget* window, int id);

}  // namespace orbilo::views
