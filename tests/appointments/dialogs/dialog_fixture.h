#pragma once
// A fresh appointment file, the program state around it and a stand-in for
// the day planner, for the dialog tests. Message boxes are answered by a
// ScriptedResponder; nothing is ever shown.

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "alarms/settings/alarm_dialog.h"
#include "appointments/records/appointment_record.h"
#include "appstate/app_state.h"
#include "appstate/planner_view.h"
#include "calendar/date_clock.h"
#include "platform/qt/message_box.h"
#include "platform/qt/platform_services.h"

namespace orbilo::testing {

// What the dialogs see of the day planner; counts what they ask of it.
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
  // The program's alarm dialog, as the planner opens it.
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

class DialogFixture : public ::testing::Test {
 protected:
  DialogFixture();
  ~DialogFixture() override;

  // Creates and opens the store `name` in the test's directory.
  void openNewFile(const std::string& name = "termine");
  void closeFile();
  void reopenFile();
  // Stores "**ZEITRAUM" with the texts and loads its labels.
  void setDivision(const std::string& length, const std::string& start, const std::string& end);
  // Stores a record as it is.
  void put(appointments::AppointmentRecord rec);
  // Stores an appointment (or, with label "Thema", a topic) of `object` on `sortDay`.
  void putAppointment(const std::string& sortDay, const std::string& label, const std::string& text,
                      int priority = 160, std::uint32_t alarm = 0, int object = 851, bool note = false);
  [[nodiscard]] std::optional<appointments::AppointmentRecord> read(const std::string& key);
  // Number of records in the open file.
  [[nodiscard]] int recordCount();
  // Rows of the planner's table as the planner would have them: one per slot.
  void fillRowsWithSlots();

  std::filesystem::path dir;
  std::string base;
  calendar::ManualClock clock{calendar::LocalDateTime{2001, 12, 31, 10, 0, 0}};
  platform::PlatformServices platform;
  platform::ScriptedResponder responder;
  shell::AppState state{clock, platform};
  FakePlanner planner;
};

}  // namespace orbilo::testing
