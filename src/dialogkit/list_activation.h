#pragma once
// A list's item used the way a double click uses it, by keyboard too:
// Enter (or Return) on the current item calls the same function, and the
// key stops at the list, so it never also presses the dialog's default
// button (which would run Sichern on a rule the user only meant to load).

#include <functional>

class QListWidget;
class QListWidgetItem;

namespace orbilo::dialogkit {

void onItemUsed(QListWidget* list, std::function<void(QListWidgetItem*)> use);

}  // namespace orbilo::dialogkit
