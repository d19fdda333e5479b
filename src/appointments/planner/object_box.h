#pragma once
// The planner's object box 880: the names of the appointment objects.
//
// An object exists when its name record ("880" .. "884" for the objects
// 851 .. 855) exists. The box lists the names in object order; the current
// object is found again by the box's text, so of two objects with the same
// name the one with the lower code is taken.

#include <QString>
#include <vector>

class QComboBox;

namespace orbilo::shell {
class AppState;
}

namespace orbilo::planner {

struct ObjectName {
  int code = 0;  // 851 .. 855
  QString name;
};

// The objects that have a name, in object order; empty without a file.
// Reads through workRecord with index 0 selected.
[[nodiscard]] std::vector<ObjectName> readObjectNames(shell::AppState& state);

// The code of the first object whose name equals `text`, 0 when none.
[[nodiscard]] int objectFromName(shell::AppState& state, const QString& text);

// Empties the box, adds the names and selects the first, or the object
// `keepCode` while it has a name.
void fillObjectBox(shell::AppState& state, QComboBox& box, int keepCode = 0);
// currentObject for the box's text.
[[nodiscard]] int objectFromBox(shell::AppState& state, const QComboBox& box);

}  // namespace orbilo::planner
