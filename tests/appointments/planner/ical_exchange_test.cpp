// "Datei -> Exportieren (iCalendar)..." and "Importieren (iCalendar)..." in
// the day planner: the file dialog answered by the scripted file chooser,
// the report dialog read and closed as a user would, the rows refilled at
// once.

#include "appointments/planner/ical_exchange.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>

#include "appointments/planner/planner_ids.h"
#include "appointments/planner/planner_menu.h"
#include "appointments/planner/planner_window.h"
#include "platform/qt/file_chooser.h"
#include "tests/support/app_world.h"
#include "tests/support/dialog_script.h"

namespace orbilo::testing {
namespace {

using planner::DIALOGBOXFKT;

// Runs the planner window on the data in `world`, where `world.files` answers the file dialogs and
// `world.responder` collects the messages. A test puts in its appointments first and then calls
// open(). trigger() and rows() need that call, because both dereference `planner`.
class IcsExchange : public ::testing::Test {
 protected:
  void SetUp() override {
    // The title "praxis" set here is where the "praxis.ics" that asked() expects as the proposed
    // export name comes from.
    world.openNewFile("praxis");
    world.state.appointmentDataFile = world.base + ".dt";
    world.state.fileTitle = "praxis";
    world.setDivision();
    world.nameObject(851, "Dr. Berger");
  }
  // Runs before the members are destroyed, so the window goes while the state it was built on
  // still exists. If the window has already been deleted, the QPointer is null and the delete does
  // nothing.
  void TearDown() override { delete planner.data(); }
  DIALOGBOXFKT& open() {
    planner = new DIALOGBOXFKT(world.state);
    return *planner;
  }
  // trigger() returns only after the command has run, so file answers and dialog steps have to be
  // queued before this call.
  void trigger(int id) { planner::menuAction(*planner->menuBar(), id)->trigger(); }
  std::vector<QString> rows() {
    std::vector<QString> texts;
    texts.reserve(static_cast<std::size_t>(planner->rowList()->count()));
    for (int i = 0; i < planner->rowList()->count(); ++i)
      texts.push_back(planner->rowList()->item(i)->text());
    return texts;
  }
  // What the file dialog of either item shows: the appointment file's
  // folder, and for the export its name.
  platform::FileRequest asked(platform::FileAction action, const char* caption) const {
    return {action, QString::fromUtf8(caption), QString::fromStdString(world.dir.string()),
            action == platform::FileAction::Save ? QStringLiteral("praxis.ics") : QString(),
            QStringLiteral("iCalendar (*.ics *.ical *.ifb);;Alle Dateien (*)")};
  }
  QString file(const char* name, const QByteArray& content = {}) {
    QString path = QString::fromStdString((world.dir / name).string());
    // Without content nothing is created and only the path comes back. The export tests use this
    // to name a file that does not exist yet.
    if (!content.isEmpty()) {
      // `f` closes at the end of this block, so the content is on disk before the path is
      // returned.
      QFile f(path);
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(content);
    }
    return path;
  }

  AppWorld world;  // today: Monday 31.12.2001
  QPointer<DIALOGBOXFKT> planner;
};

TEST_F(IcsExchange, TheTwoItemsStandInTheDateiMenuBeforeBeendenAndTheOldOnesKeepTheirPlaces) {
  open();
  QMenu* datei = planner->menuBar()->actions().front()->menu();
  ASSERT_NE(datei, nullptr);
  std::vector<QString> items;
  // Separators become "-", so the comparison also covers the grouping and order of the items.
  for (QAction* a : datei->actions()) items.push_back(a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(items,
            (std::vector<QString>{
                QStringLiteral("&Datei öffnen / neu"), QStringLiteral("&Termine drucken"),
                QStringLiteral("-"), QStringLiteral("&Adressen Steuerdatei"), QStringLiteral("-"),
                QStringLiteral("&Exportieren (iCalendar)…"), QStringLiteral("&Importieren (iCalendar)…"),
                QStringLiteral("&Synchronisieren…"), QStringLiteral("Synchronisation ein&richten…"),
                QStringLiteral("-"), QStringLiteral("&Beenden")}));
  EXPECT_TRUE(planner->hasCommand(planner::kCmdExportIcs));
  EXPECT_TRUE(planner->hasCommand(planner::kCmdImportIcs));
}

TEST_F(IcsExchange, ImportShowsTheReportAndTheRowsAtOnce) {
  // Occupies 10.00, the start of the second event in the file below. Of the two events only the
  // one at 09.00 finds a free slot, hence 1 imported, 1 skipped and 1 record written.
  world.putAppointment("20011231", "10.00", "Bank");
  DIALOGBOXFKT& p = open();
  world.files.queueAnswer(
      file("silvester.ics",
           "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:a@example.com\r\n"
           "DTSTART:20011231T090000\r\nDTEND:20011231T100000\r\nSUMMARY:Zahnarzt\r\nEND:VEVENT\r\n"
           "BEGIN:VEVENT\r\nUID:b@example.com\r\nDTSTART:20011231T100000\r\nDTEND:20011231T110000\r\n"
           "SUMMARY:Anderes\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"));
  QString report;
  DialogScript user;
  // This step runs while the report is open. The text is copied out before the click, since the
  // text field belongs to the dialog.
  user.then(planner::kIcsReportDialog, [&](QWidget* d) {
    report = control<QPlainTextEdit>(d, planner::kIcsReportText)->toPlainText();
    click(d, 1);
  });
  trigger(planner::kCmdImportIcs);
  EXPECT_TRUE(user.done());
  EXPECT_EQ(world.files.requests(),
            std::vector{asked(platform::FileAction::Open, "Importieren (iCalendar)")});
  EXPECT_TRUE(report.startsWith(
      QStringLiteral("1 importiert, 0 angepasst, 1 übersprungen (1 Datensatz geschrieben).\n")))
      << report.toStdString();
  EXPECT_TRUE(report.contains(QStringLiteral("belegt: 31.12.2001 10.00 „Bank“ bleibt")))
      << report.toStdString();
  // Read without any navigation in between, so the new 09.00 row shows that the import itself
  // refilled the list. "Anderes" is absent and "Bank" has kept its place.
  EXPECT_EQ(rows(), (std::vector<QString>{QStringLiteral("09.00 Zahnarzt"), QStringLiteral("10.00 Bank")}));
  EXPECT_EQ(p.dateText(), QStringLiteral("31.12.2001"));
}

TEST_F(IcsExchange, ExportWritesTheFileAndCancellingEitherDialogDoesNothing) {
  world.putAppointment("20011231", "09.00", "Zahnarzt");
  open();
  // Counted before the cancelled dialogs, to show afterwards that they wrote no record.
  const int records = world.recordCount();
  // No answer is queued, which the scripted chooser treats as a cancel, yet both requests are
  // still recorded.
  trigger(planner::kCmdImportIcs);  // both cancelled
  trigger(planner::kCmdExportIcs);
  EXPECT_EQ(world.files.requests(),
            (std::vector{asked(platform::FileAction::Open, "Importieren (iCalendar)"),
                         asked(platform::FileAction::Save, "Exportieren (iCalendar)")}));
  EXPECT_EQ(world.responder.count(), 0u);
  EXPECT_EQ(world.recordCount(), records);
  const QString chosen = file("termine.ics");
  world.files.queueAnswer(chosen);
  trigger(planner::kCmdExportIcs);
  QFile f(chosen);
  // Opened without QIODevice::Text, which would turn "\r\n" into "\n" and hide the line ends
  // checked below.
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray text = f.readAll();
  EXPECT_TRUE(text.startsWith("BEGIN:VCALENDAR\r\n"));
  EXPECT_TRUE(text.contains("SUMMARY:Zahnarzt\r\n"));
  // The cancelled dialogs left no message, so the first one, at index 0, belongs to this export.
  ASSERT_EQ(world.responder.count(), 1u);
  EXPECT_EQ(world.responder.requests()[0].text, QStringLiteral("1 Termin nach %1 exportiert.").arg(chosen));
  // The folder "nirgends" is never created, so the file cannot be opened for writing and the
  // second message has to report that.
  const QString nowhere = file("nirgends/termine.ics");
  world.files.queueAnswer(nowhere);
  trigger(planner::kCmdExportIcs);
  ASSERT_EQ(world.responder.count(), 2u);
  EXPECT_TRUE(
      world.responder.requests()[1].text.startsWith(nowhere + QStringLiteral(" lässt sich nicht schreiben")));
}

}  // namespace
}  // namespace orbilo::testing
