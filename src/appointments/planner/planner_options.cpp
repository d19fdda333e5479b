// The option items of "TMENU": the check marks that stand for the option
// flags, and their way into and out of the settings block.
//
// Qt flips a checkable item before its command runs, so each handler reads
// the mark as it now stands and puts the partner item right.

#include <QAction>
#include <QMenuBar>
#include <QWidget>

#include "appointments/planner/planner_ids.h"
#include "appointments/planner/planner_menu.h"
#include "appointments/planner/planner_window.h"
#include "appstate/app_state.h"
#include "appstate/week_rule_option.h"
#include "records/settings/menu_option_marks.h"
#include "views/windows/view_windows.h"

namespace orbilo::planner {

bool DIALOGBOXFKT::isChecked(int menuId) const { return isMenuChecked(*menu_, menuId); }

void DIALOGBOXFKT::setChecked(int menuId, bool checked) { setMenuChecked(*menu_, menuId, checked); }

namespace {

// After a click on either item of a pair: the first item toggled, the
// second the opposite of the first.
void togglePair(DIALOGBOXFKT& planner, int clicked, int first, int second) {
  const bool firstNow = clicked == first ? planner.isChecked(first) : !planner.isChecked(first);
  planner.setChecked(first, firstNow);
  planner.setChecked(second, !firstNow);
}

}  // namespace

void DIALOGBOXFKT::toggleAlarm(int id) { togglePair(*this, id, kCmdAlarmOn, kCmdAlarmOff); }

void DIALOGBOXFKT::toggleSearch(int id) { togglePair(*this, id, kCmdSearchOn, kCmdSearchOff); }

void DIALOGBOXFKT::toggleAllSlots() { refillRows(); }

void DIALOGBOXFKT::chooseSectionWidth(int id) {
  for (int item = kCmdWidth2; item <= kCmdWidth8; ++item) setChecked(item, item == id);
  saveOptionMarks();
  views::refreshOverview(state_);  // it lays out the new width
}

void DIALOGBOXFKT::toggleIsoWeeks() {
  state_.weekRule = isChecked(kCmdIsoWeeks) ? calendar::WeekRule::Iso8601 : calendar::WeekRule::FirstJanuary;
  if (!shell::storeWeekRule(state_.platform.profile(), state_.weekRule)) {
    state_.tell(QStringLiteral("Die Einstellung \u201EKalenderwochen nach ISO 8601\u201C konnte nicht "
                               "in %1 gespeichert werden.")
                    .arg(state_.platform.profile().path()));
  }
  showDateFacts();
  for (QWidget* calendar : {state_.monthCalendarWindow.data(), state_.yearCalendarWindow.data()})
    if (calendar) calendar->update();
}

void DIALOGBOXFKT::applyOptionMarks() {
  shell::MenuOptionMarks marks(menu_);
  state_.settings().applyOptionFlags(marks, state_.optionFlags, state_.overviewSectionWidth);
}

void DIALOGBOXFKT::saveOptionMarks() {
  shell::MenuOptionMarks marks(menu_);
  state_.settings().saveOptionFlags(marks, state_.optionFlags, state_.overviewSectionWidth);
}

}  // namespace orbilo::planner
