// Another program reading the open file (orbilo-termine printing a day, a
// backup) keeps the planner's changes off while it reads. Each way the
// planner changes a file then says once, naming the file and the reader,
// that nothing was saved, and waits no more than once: a dialog keeps what
// was typed, the file holds what it held. The reader is a real second
// process (tests/store/engine/store_lock_helper).
//
// Nothing of the refused change stays behind: once the reader has closed
// the file, the same step goes through on the file the planner still has
// open, and the file is sound by the store tool's own check.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <memory>

#include "addresses/book/address_book_dialog.h"
#include "addresses/book/vcard_exchange.h"
#include "alarms/fixeddialog/fixed_dialog.h"
#include "appointments/dialogs/appointment_entry_dialog.h"
#include "appointments/dialogs/object_names_dialog.h"
#include "appointments/planner/ical_exchange.h"
#include "appointments/planner/planner_ids.h"
#include "appointments/planner/planner_menu.h"
#include "appointments/planner/planner_window.h"
#include "dialogkit/standard_buttons.h"
#include "platform/qt/control_id.h"
#include "records/addresses/address_store.h"
#include "records/fixed/fixed_records.h"
#include "tests/store/engine/raw_index.h"
#include "tests/support/app_world.h"
#include "tests/support/dialog_script.h"

namespace orbilo::testing {
namespace {

// The helper holding the store `base` open for reading until it is closed.
class Reader {
 public:
  explicit Reader(const std::string& base) {
    process_.start(QStringLiteral(ORBILO_STORE_LOCK_HELPER),
                   {QStringLiteral("hold-read"), QString::fromStdString(base)});
    ready_ = process_.waitForStarted(10000) && process_.waitForReadyRead(10000) &&
             process_.readLine().trimmed() == "ready";
  }
  ~Reader() { (void)close(); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  [[nodiscard]] bool ready() const { return ready_; }
  // Closes the store; true when the helper ended as it should.
  bool close() {
    if (process_.state() == QProcess::NotRunning) return process_.exitCode() == 0;
    process_.closeWriteChannel();
    return process_.waitForFinished(10000) && process_.exitCode() == 0;
  }

 private:
  QProcess process_;
  bool ready_ = false;
};

// The one message of a change a reader kept off, one line. The store's
// locks tell a reader's process to nobody (only a writer's), so it names
// none.
std::string heldOff(const char* kind, const std::string& dataFile) {
  return std::string("Die ") + kind + " „" + dataFile +
         "“ wird gerade von einem anderen Programm gelesen; die Änderung ist nicht gespeichert.\n\n"
         "Versuchen Sie es noch einmal, wenn es die Datei geschlossen hat.\n";
}

// What the user was told, one box a line, questions left out (they are
// answered as queued).
std::string told(const platform::ScriptedResponder& responder) {
  std::string texts;
  for (const auto& r : responder.requests())
    if (r.style != platform::kStyleQuestion && r.style != platform::kStyleQuestionDefaultNo &&
        r.style != platform::kStyleQuestionForAll)
      texts += r.text.toStdString() + "\n";
  return texts;
}

class ReaderHoldsOff : public AppWorldTest {
 protected:
  void SetUp() override {
    openNewFile("praxis");
    state.appointmentDataFile = base + ".dt";
    setDivision();
    nameObject(851, "Dr. Berger");
    fillRowsWithSlots();
    openNewAddressFile();
  }
  bool addressStored(const char* name) {
    addresses::AddressRecord probe;
    EXPECT_TRUE(probe.set(addresses::AddressRecord::kName, name));
    (void)state.access.select(state.addressStore, addresses::kNameIndex);
    return state.access.recRead(state.addressStore, probe.data()) == 1;
  }
};

// The dialogs that save: each stays open with what was typed and takes the
// same "Speichern" once the reader has gone.
TEST_F(ReaderHoldsOff, EveryDialogSaysWhoReadsOnceAndKeepsWhatWasTyped) {
  struct Case {
    const char* name;
    bool addresses;
    std::function<std::unique_ptr<QDialog>()> open;  // typed in, not yet saved
    int saveButton;
    int typedField;
    QString typed;
    std::function<bool()> saved;
  };
  const Case cases[] = {
      {"Termineingabe", false,
       [this] {
         planner.selected = {2};  // 09.00
         planner.focused = 2;
         auto d = std::make_unique<appointments::TERMINEINGABE>(state, nullptr);
         platform::control<QLineEdit>(d.get(), 858)->setText(QStringLiteral("Besprechung"));
         return std::unique_ptr<QDialog>(std::move(d));
       },
       250, 858, QStringLiteral("Besprechung"),
       [this] {
         return read(
                    "200112310851"
                    "09.00")
             .has_value();
       }},
      {"Terminobjekte", false,
       [this] {
         auto d = std::make_unique<appointments::NAMEN>(state, nullptr);
         platform::control<QLineEdit>(d.get(), 852)->setText(QStringLiteral("Labor"));
         return std::unique_ptr<QDialog>(std::move(d));
       },
       250, 852, QStringLiteral("Labor"), [this] { return read("881").has_value(); }},
      {"Feste Termine", false,
       [this] {
         auto d = std::make_unique<alarms::FESTETERMINE>(state, nullptr);
         platform::control<QLineEdit>(d.get(), alarms::kFixedText)->setText(QStringLiteral("Teamsitzung"));
         platform::control<QLineEdit>(d.get(), alarms::kFixedFirstDay)->setText(QStringLiteral("03.12.2001"));
         platform::control<QLineEdit>(d.get(), alarms::kFixedLastDay)->setText(QStringLiteral("31.12.2002"));
         platform::control<QCheckBox>(d.get(), alarms::kFixedMonday)->setChecked(true);
         platform::control<QListWidget>(d.get(), alarms::kFixedSlots)->item(1)->setSelected(true);
         platform::control<QRadioButton>(d.get(), 851)->setChecked(true);
         platform::control<QRadioButton>(d.get(), 611)->setChecked(true);
         return std::unique_ptr<QDialog>(std::move(d));
       },
       dialogkit::kIdSave, alarms::kFixedText, QStringLiteral("Teamsitzung"),
       [this] { return !alarms::listFixedAppointments(state.access, state.appointmentStore, 851).empty(); }},
      {"Adressen", true,
       [this] {
         auto d = std::make_unique<addresses::ADRESSENDB>(state, nullptr);
         platform::control<QLineEdit>(d.get(), addresses::kIdName)->setText(QStringLiteral("Berger"));
         return std::unique_ptr<QDialog>(std::move(d));
       },
       dialogkit::kIdSave, addresses::kIdName, QStringLiteral("Berger"),
       [this] { return addressStored("Berger"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string storeBase = c.addresses ? state.addressBase : base;
    const auto count = [&] {
      return state.engine.btCount(c.addresses ? state.addressStore : state.appointmentStore);
    };
    Reader reader(storeBase);
    ASSERT_TRUE(reader.ready());
    const int records = count();
    responder.clear();
    std::unique_ptr<QDialog> dialog = c.open();
    auto* save = platform::control<QPushButton>(dialog.get(), c.saveButton);
    save->click();
    EXPECT_EQ(told(responder), heldOff(c.addresses ? "Adressdatei" : "Termindatei", storeBase + ".dt"));
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(platform::control<QLineEdit>(dialog.get(), c.typedField)->text(), c.typed);
    EXPECT_FALSE(c.saved());

    ASSERT_TRUE(reader.close());
    EXPECT_EQ(count(), records) << "the file lost nothing";
    responder.clear();
    save->click();
    EXPECT_EQ(told(responder), "");
    EXPECT_TRUE(c.saved());
    store::testing::expectSoundBesideItsWriter(storeBase);
  }
}

// The vCard import flushes each card, so a reader may come in between two
// of them: the import stops at the first card it keeps off, says so once,
// and counts the rest as not taken.
TEST_F(ReaderHoldsOff, TheVcardImportStopsAtTheFirstCardKeptOff) {
  const QString path = QString::fromStdString((dir / "zwei.vcf").string());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Berger;Anna;;;\r\nFN:Anna Berger\r\nCATEGORIES:Kunde\r\n"
      "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:4.0\r\nFN:Otto Neu\r\nN:Neu;Otto;;;\r\nEND:VCARD\r\n");
  f.close();
  addresses::AddressRecord category, existing;
  const auto import = [&] {
    return addresses::importVcardFile(state.access, state.addressStore, state.currentAddress, category,
                                      existing, path,
                                      [](const QString&) { return addresses::OverwriteAnswer::No; });
  };
  addresses::VcardImportResult kept;
  {
    Reader reader(state.addressBase);
    ASSERT_TRUE(reader.ready());
    kept = import();
    ASSERT_TRUE(reader.close());
  }
  EXPECT_EQ(told(responder), heldOff("Adressdatei", state.addressBase + ".dt"));
  EXPECT_EQ(kept.added, 0);
  EXPECT_EQ(kept.heldOff, 2);
  EXPECT_EQ(kept.skipped, 2);
  EXPECT_TRUE(addresses::importSummary(kept).endsWith(
      QStringLiteral("\n\nEin anderes Programm liest die Adressdatei; die letzten 2 Karten sind daher nicht "
                     "übernommen. Importieren Sie die Datei noch einmal, wenn es sie geschlossen hat.")))
      << addresses::importSummary(kept).toStdString();
  responder.clear();
  const addresses::VcardImportResult taken = import();
  EXPECT_EQ(told(responder), "");
  EXPECT_EQ(taken.added, 2);
  EXPECT_EQ(taken.heldOff, 0);
  store::testing::expectSoundBesideItsWriter(state.addressBase);
}

// The planner's own changes: Löschen of a row and an iCalendar import.
class ReaderHoldsOffThePlanner : public ::testing::Test {
 protected:
  void SetUp() override {
    world.openNewFile("praxis");
    world.state.appointmentDataFile = world.base + ".dt";
    world.state.fileTitle = "praxis";
    world.setDivision();
    world.nameObject(851, "Dr. Berger");
    world.putAppointment("20011231", "09.00", "Zahnarzt", 160, 0, 851);
    world.putAppointment("20011231", "09.00", "Röntgenbild", 170, 0, 851, true);
    planner = new planner::DIALOGBOXFKT(world.state);
  }
  void TearDown() override { delete planner.data(); }

  // Löschen of the 09.00 row, answered Ja.
  std::string deleteRow() {
    planner->rowList()->clearSelection();
    planner->rowList()->item(0)->setSelected(true);
    world.responder.clear();
    world.responder.queueAnswer(platform::kIdYes);
    platform::control<QPushButton>(planner.data(), planner::kCmdDelete)->click();
    return told(world.responder);
  }
  // "Importieren (iCalendar)…" of one event at 10.00; what its report and
  // the boxes said.
  std::string import() {
    const QString path = QString::fromStdString((world.dir / "termin.ics").string());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:a@example.com\r\n"
        "DTSTART:20011231T100000\r\nDTEND:20011231T110000\r\nSUMMARY:Bank\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n");
    f.close();
    world.files.queueAnswer(path);
    world.responder.clear();
    QString report;
    DialogScript user;
    user.then(planner::kIcsReportDialog, [&](QWidget* d) {
      report = control<QPlainTextEdit>(d, planner::kIcsReportText)->toPlainText();
      click(d, 1);
    });
    planner::menuAction(*planner->menuBar(), planner::kCmdImportIcs)->trigger();
    EXPECT_TRUE(user.done());
    return told(world.responder) + report.toStdString();
  }
  bool stored(const char* key) { return world.read(key).has_value(); }

  AppWorld world;  // today: Monday 31.12.2001
  QPointer<planner::DIALOGBOXFKT> planner;
};

TEST_F(ReaderHoldsOffThePlanner, DeleteAndImportSayWhoReadsOnceAndChangeNothingUntilItCloses) {
  const std::string message = heldOff("Termindatei", world.base + ".dt");
  {
    Reader reader(world.base);
    ASSERT_TRUE(reader.ready());
    EXPECT_EQ(deleteRow(), message) << "one message, not one a record, nor a failed flush";
    EXPECT_TRUE(
        stored("200112310851"
               "09.00"));
    EXPECT_TRUE(
        stored("200112310851"
               "09.00N"));
    ASSERT_TRUE(reader.close());
  }
  EXPECT_TRUE(
      stored("200112310851"
             "09.00"))
      << "the file lost nothing";
  {
    Reader reader(world.base);
    ASSERT_TRUE(reader.ready());
    const std::string report = import();
    EXPECT_EQ(report.substr(0, message.size()), message) << "the report, and no box besides";
    for (const char* word : {"zurück", "sichern"})
      EXPECT_EQ(report.find(word), std::string::npos)
          << "nothing was written to take back or flush: " << report;
    EXPECT_FALSE(
        stored("200112310851"
               "10.00"));
    ASSERT_TRUE(reader.close());
  }
  EXPECT_EQ(deleteRow(), "");
  EXPECT_FALSE(
      stored("200112310851"
             "09.00"));
  EXPECT_FALSE(
      stored("200112310851"
             "09.00N"));
  const std::string again = import();
  EXPECT_EQ(again.rfind("1 importiert", 0), 0u) << again;
  EXPECT_TRUE(
      stored("200112310851"
             "10.00"));
  store::testing::expectSoundBesideItsWriter(world.base);
}

}  // namespace
}  // namespace orbilo::testing
