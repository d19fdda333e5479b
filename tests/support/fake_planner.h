#pragma once
// What the dialogs see of the day planner, without its window: answers with
// the day and object a test sets and counts what the dialogs ask of it.

#include <QString>
#include <vector>

#include "alarms/settings/alarm_dialog.h"
#include "appstate/app_state.h"
#include "appstate/planner_view.h"

namespace orbilo::testing {

class FakePlanner final : public shell::PlannerView {
 public:
  QWidget* plannerWidget() override { return nullptr; }
  QString dateText() const override { return date; }
  void showDate(const QString& text) override { date = text; }
  int currentObject() const override { return object; }
  QString currentObjectName() const override { return objectName; }
  std::vector<int> selectedRows() const override { return selected; }
  int focusedRow() const override { return focused; }
  void refillRows() override { ++rowRefills; }
  void refillObjectBox() override { ++objectBoxRefills; }
  void updateTitle() override { ++titleUpdates; }
  void redraw() override {}
  // The program's alarm dialog, as the planner opens it; like the planner,
  // the stand-in has nothing to do with the dialog's answer.
  void openAlarmDialog(QWidget* owner) override { (void)alarms::runAlarmDialog(*appState, owner); }

  QString date = QStringLiteral("31.12.2001");
  int object = 851;
  QString objectName = QStringLiteral("Büro");
  std::vector<int> selected;
  int focused = -1;
  int rowRefills = 0;
  int objectBoxRefills = 0;
  int titleUpdates = 0;
  shell::AppState* appState = nullptr;
};

}  // namespace orbilo::testing
