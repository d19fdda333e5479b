// A new user's first day, end to end in one program run and the next: the
// planner starts without a file; the user creates one, gives it a time
// division, names an object, enters an appointment with a note, sets its
// alarm, sees the row with its picture, ends the program, starts it again
// and finds everything where it was.
//
// Modal dialogs run their own event loop; a DialogScript acts on the dialog
// once it is the active modal window, as a user would, so nothing blocks.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

#include "appointments/planner/planner_ids.h"
#include "appointments/planner/planner_window.h"
#include "appointments/planner/row_layout.h"
#include "appstate/app_state.h"
#include "calendar/date_clock.h"
#include "platform/qt/control_id.h"
#include "platform/qt/launcher_adapter.h"
#include "platform/qt/message_box.h"
#include "platform/qt/platform_services.h"
#include "records/appointments/alarm_word.h"
#include "records/appointments/appointment_store.h"
#include "shell/app/main_window.h"
#include "shell/app/startup.h"
#include "store/access/message_sink.h"
#include "store/engine/store_engine.h"
#include "tests/support/dialog_script.h"
#include "tests/support/sandbox.h"
#include "tests/walkthrough/program_run.h"
#include "tools/orbilo-demo/demo_files.h"

namespace orbilo::testing {
namespace {

TEST(NewUser, CreatesAFileAndFindsTheAppointmentAgainAfterARestart) {
  const std::filesystem::path dir = freshDirectory("walkthrough");
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.string())));
  calendar::ManualClock clock({2002, 3, 4, 8, 15, 0});  // a Monday
  const std::string key = "20020304085109.00";
  {
    ProgramRun run(clock, dir);
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.planner);
    EXPECT_FALSE(run.state.hasAppointmentFile());

    EXPECT_FALSE(std::filesystem::exists(dir / "adressen.dt")) << "no file before the user names one";
    DialogScript user;
    user.then("OPENFILE", [](QWidget* d) {
      control<QLineEdit>(d, 103)->setText(QStringLiteral(" Praxis.dt "));
      click(d, 1);
    });
    run.answers.queueAnswer(platform::kIdYes);  // a new appointment file
    run.answers.queueAnswer(platform::kIdYes);  // and the address file beside it
    ASSERT_TRUE(run.planner->runCommand(planner::kCmdOpenFile));
    ASSERT_TRUE(run.state.hasAppointmentFile());
    EXPECT_TRUE(std::filesystem::exists(dir / "Praxis.dt"));
    EXPECT_TRUE(std::filesystem::exists(dir / "adressen.dt"));
    EXPECT_TRUE(run.planner->windowTitle().contains(QStringLiteral("[Praxis]")));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(run.launcher->receivedCommands().size(), 2) << "the new file's item and the address file's";
    EXPECT_TRUE(run.launcher->receivedCommands()[0].contains(QStringLiteral("Praxis.dt,PRAXIS,")));
    EXPECT_TRUE(run.launcher->receivedCommands()[1].contains(QStringLiteral("adressen.dt,Adressen,")));

    EXPECT_FALSE(run.planner->runCommand(planner::kCmdEntry)) << "no time division yet";
    EXPECT_EQ(run.answers.countText(QStringLiteral("Machen Sie zuerst eine Zeiteinteilung!")), 1u);

    user.then("ZEITRAUM", [](QWidget* d) { click(d, 250); });  // 08.00 to 17.00 by the hour
    ASSERT_TRUE(run.planner->runCommand(planner::kCmdTimeDivision));
    EXPECT_EQ(run.state.slotCount, 11);

    user.then("TERMINBOXEN", [](QWidget* d) {
      control<QLineEdit>(d, 851)->setText(QStringLiteral("Dr. Berger"));
      click(d, 250);
    });
    ASSERT_TRUE(run.planner->runCommand(planner::kCmdObjects));
    EXPECT_EQ(run.planner->currentObject(), 851);
    EXPECT_EQ(run.planner->currentObjectName(), QStringLiteral("Dr. Berger"));
    run.planner->refillRows();

    run.selectRow("09.00");
    user.then("TERMINEINGABE", [](QWidget* d) {
      EXPECT_EQ(control<QLineEdit>(d, 970)->text(), QStringLiteral("09.00")) << "Von is the selected row";
      control<QLineEdit>(d, 858)->setText(QStringLiteral("Zahnarzt Dr. Weiß"));
      control<QPlainTextEdit>(d, 300)->setPlainText(QStringLiteral("Röntgenbilder mitbringen"));
      control<QRadioButton>(d, 161)->setChecked(true);
      click(d, 250);
    });
    ASSERT_TRUE(run.planner->runCommand(planner::kCmdEntry));

    run.selectRow("09.00");
    user.then("TERMINEINGABE", [&user](QWidget* d) {
      EXPECT_EQ(control<QLineEdit>(d, 858)->text(), QStringLiteral("Zahnarzt Dr. Weiß"));
      user.then("ALARM", [](QWidget* a) {
        click(a, 1004);  // one day before
        auto* start = control<QComboBox>(a, 1020);
        start->setCurrentIndex(start->findText(QStringLiteral("08.00")));
        click(a, 250);
      });
      click(d, 804);
    });
    ASSERT_TRUE(run.planner->runCommand(planner::kCmdEntry));
    EXPECT_TRUE(user.done());

    const int row = run.selectRow("09.00");
    ASSERT_GE(row, 0);
    EXPECT_EQ(run.state.plannerRows[row].rowText, "Zahnarzt Dr. Wei\xdf");
    EXPECT_EQ(run.state.plannerRows[row].rowKind, 171) << "a slot with a note, priority wichtig";
    EXPECT_EQ(planner::rowBitmapName(run.state.plannerRows[row].rowKind), QStringLiteral("BPRIO1N"));
    EXPECT_EQ(run.answers.count(), 3u) << "the two questions and the one refusal, no other message";
  }
  {
    ProgramRun again(clock, dir);
    ASSERT_TRUE(again.started);
    ASSERT_TRUE(again.state.hasAppointmentFile()) << "the last file opened is opened again";
    EXPECT_EQ(again.state.fileTitle, "Praxis");
    EXPECT_EQ(again.state.slotCount, 11);
    ASSERT_TRUE(again.planner);
    EXPECT_EQ(again.planner->currentObjectName(), QStringLiteral("Dr. Berger"));
    const int row = again.selectRow("09.00");
    ASSERT_GE(row, 0);
    EXPECT_EQ(again.state.plannerRows[row].rowKind, 171);

    appointments::AppointmentRecord rec;
    rec.setPrimaryKey(key);
    ASSERT_GE(again.state.access.select(again.state.appointmentStore, appointments::kPrimaryIndex), 0);
    ASSERT_EQ(again.state.access.recRead(again.state.appointmentStore, rec.data()), 1);
    EXPECT_EQ(rec.textUtf8(), "Zahnarzt Dr. Weiß");
    EXPECT_EQ(rec.priorityByte(), 161);
    const appointments::AlarmWord alarm(rec.alarmWord());
    EXPECT_EQ(alarm.daysBefore(), 1);
    EXPECT_EQ(alarm.startMinute(), 480);
    EXPECT_EQ(alarm.intervalMinutes(), 5);
    rec.setPrimaryKey(key + "N");
    ASSERT_EQ(again.state.access.recRead(again.state.appointmentStore, rec.data()), 1);
    EXPECT_EQ(rec.textUtf8(), "Röntgenbilder mitbringen");
  }
}

// The first thing a new user sees: the demo file, opened from the command
// line, shows its day (its labels and keys are read as written, whatever the
// locale).
TEST(NewUser, SeesTheDemoFilesAppointments) {
  const std::filesystem::path dir = freshDirectory("demo");
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.string())));
  calendar::ManualClock clock({2024, 3, 6, 8, 15, 0});  // a Wednesday of the demo fortnight
  {
    // The engine that writes the demo files lives only in this block and is gone before the
    // program opens them with its own.
    store::StoreEngine engine;
    store::RecordingSink sink;
    // The same clock serves the demo files and the run, so the appointments lie around the day the
    // planner opens on.
    const demo::DemoResult made = demo::createDemoFiles(engine, sink, ".", clock);
    ASSERT_TRUE(made.ok()) << made.error;
  }
  ProgramRun run(clock, dir, "demo.dt");
  ASSERT_TRUE(run.started);
  ASSERT_TRUE(run.planner);
  ASSERT_TRUE(run.state.hasAppointmentFile());
  ASSERT_EQ(run.state.slotCount, 11);
  EXPECT_EQ(run.state.slotLabels[1], "08.00");
  EXPECT_EQ(run.planner->currentObjectName(), QStringLiteral("Dr. Berger"));
  // One topic row and at least three appointments.
  ASSERT_GE(run.state.plannerRowCount, 4);
  EXPECT_EQ(run.state.plannerRows[0].rowLabel, "Thema");
  EXPECT_EQ(run.state.plannerRows[0].rowText, "Quartalsabrechnung fertigstellen");
  int appointments = 0;
  // Counting starts at 1 because the topic row would pass the test below: "Thema" has five
  // letters, just as many characters as a time like 08.00.
  for (int r = 1; r < run.state.plannerRowCount; ++r)
    appointments +=
        run.state.plannerRows[r].rowLabel.size() == 5 && !run.state.plannerRows[r].rowText.empty();
  EXPECT_GE(appointments, 3);
}

}  // namespace
}  // namespace orbilo::testing
