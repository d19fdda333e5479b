#include "alarms/list/alarm_check.h"

#include "alarms/list/alarm_list.h"
#include "alarms/search/alarm_search.h"
#include "appstate/app_state.h"

namespace orbilo::alarms {

namespace {

ALARMLISTE* openList(shell::AppState& state) {
  return qobject_cast<ALARMLISTE*>(state.alarmListWindow.data());
}

void bringToFront(ALARMLISTE& list) {
  list.show();
  list.raise();
  list.activateWindow();
}

}  // namespace

bool runAlarmCheck(shell::AppState& state, const calendar::LocalDateTime& now) {
  if (!state.hasAppointmentFile()) return false;
  AlarmSearch search(state.access, &state.engine, state.appointmentStore, state.alarmSearch);
  const bool due = search.findDueAlarms(nullptr, SearchMode::Test, now) == 1 ||
                   search.findDueFixedAlarms(nullptr, SearchMode::Test, now) == 1;
  if (!due) return false;
  if (ALARMLISTE* list = openList(state)) {
    if (!list->isSnoozed()) bringToFront(*list);
    list->refill(now);
  } else {
    (void)showAlarmList(state, now);  // the list is kept in state.alarmListWindow
  }
  return true;
}

ALARMLISTE* showAlarmList(shell::AppState& state, const calendar::LocalDateTime& now) {
  ALARMLISTE* list = openList(state);
  if (!list) {
    list = new ALARMLISTE(state, now);
    bringToFront(*list);
    return list;
  }
  bringToFront(*list);
  if (state.openAlarmList)
    list->fillCatchUp(now);
  else
    list->refill(now);
  return list;
}

OpenFile openFileOf(const shell::AppState& state) { return {state.appointmentStore, state.fileTitle}; }

void afterFileDialog(shell::AppState& state, const OpenFile& before, const calendar::LocalDateTime& now) {
  const bool catchUp = state.openAlarmList && state.hasAppointmentFile();
  if (ALARMLISTE* list = openList(state); list && openFileOf(state) != before) {
    list->forgetLines();
    if (!catchUp) closeAlarmList(state);  // nothing of the new file to show yet
  }
  if (catchUp) (void)showAlarmList(state, now);  // the list is kept in state.alarmListWindow
}

void closeAlarmList(shell::AppState& state) { delete state.alarmListWindow.data(); }

void AlarmTicker::watch(const calendar::LocalDateTime& now, bool alarmsOn) {
  // Whether an alarm was due shows in the list it opened.
  for (const calendar::LocalDateTime& mark : marks_.missed(now, alarmsOn)) (void)runAlarmCheck(state_, mark);
}

void AlarmTicker::check(const calendar::LocalDateTime& now) {
  marks_.checked(now);
  (void)runAlarmCheck(state_, now);  // whether an alarm was due shows in the list it opened
}

}  // namespace orbilo::alarms
