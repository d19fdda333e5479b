#pragma once
// The day planner's menu "TMENU".
//
// Every item is a QAction named "id<N>" after its command id (control_id.h),
// so the planner, the settings' check marks and tests reach it by number.
// The option items are checkable: 105/106 ("Alarm aus"/"Alarm ein") and
// 175/176 (the "Ein"/"Aus" of "T&erminsuche") are pairs whose second mark is
// always the opposite of the first; 152..158 are one group of which exactly
// the chosen item is checked; 151 stands alone. Qt toggles a checkable item
// before its command runs; the planner's handlers put the pairs and the group
// right afterwards.

#include <QString>

class QAction;
class QMenuBar;
class QObject;

namespace orbilo::planner {

// Fills `bar` with the menus and items of "TMENU".
void buildPlannerMenu(QMenuBar& bar);

// The item with the command id, or nullptr.
[[nodiscard]] QAction* menuAction(const QObject& bar, int id);

// Whether the item is checked (false for an unknown id).
[[nodiscard]] bool isMenuChecked(const QObject& bar, int id);
void setMenuChecked(const QObject& bar, int id, bool checked);

}  // namespace orbilo::planner
