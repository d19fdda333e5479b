// "Termindatei": the lists, the cases of OK, the launcher item, the repair
// offer for a file left open, and the catch-up question.
#include "appointments/dialogs/open_file_dialog.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "appointments/dialogs/file_opening.h"
#include "appointments/dialogs/open_file_name.h"
#include "appointments/dialogs/store_damage_report.h"
#include "platform/qt/control_id.h"
#include "platform/qt/launcher_adapter.h"
#include "records/addresses/address_store.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/settings_records.h"
#include "records/settings/settings_block.h"
#include "tests/support/app_world.h"

namespace orbilo::appointments {
namespace {

namespace fs = std::filesystem;

// The address file is open, as it is once a first file was opened: the
// questions the tests look at are the appointment file's.
class OpenFile : public orbilo::testing::AppWorldTest {
 protected:
  void SetUp() override { openNewAddressFile(); }
  // Calls confirm() directly instead of clicking OK. The outcome is then read from the dialog's
  // result(), from state and from the responder.
  void type(FILEORBILO& d, const QString& text) {
    platform::control<QLineEdit>(&d, kFileNameField)->setText(text);
    d.confirm();
  }
  // Types the name of a file that does not exist yet and answers Ja to the
  // question whether to create it.
  void create(FILEORBILO& d, const QString& name) {
    // The count taken before typing is the index of the question about to come, so messages from
    // earlier in the test do no harm.
    const std::size_t asked = responder.count();
    // The answer has to be queued first, because the box is answered while confirm() is still
    // running.
    responder.queueAnswer(platform::kIdYes);
    type(d, name);
    ASSERT_GT(responder.count(), asked);
    ASSERT_TRUE(responder.requests()[asked].text.startsWith(QStringLiteral("Die Termindatei „")))
        << responder.requests()[asked].text.toStdString();
    responder.clear();  // what a test asks about comes after
  }
  // Built from the working directory and not from dir: the two can be spelled differently, for
  // example when dir is reached through a symbolic link, and the dialog reports the working
  // directory.
  std::string here(const std::string& name) const { return (fs::current_path() / name).string(); }
};

TEST_F(OpenFile, ListsShowTheFilesAndTheWaysOut) {
  // The dot in the directory's name matters: it must not be taken for the start of an extension
  // when the name goes into the file field.
  fs::create_directory(dir / "archiv.2001");
  // Made through the engine alone, so the file is on disk but is not the one open in state.
  ASSERT_EQ(createAppointmentStore(state.engine, (dir / "alt").string()), 1);
  ASSERT_TRUE(fs::exists(dir / "adressen.dt"));
  std::ofstream(dir / "notiz.txt").put('x');
  FILEORBILO dialog(state, nullptr);
  auto* files = platform::control<QListWidget>(&dialog, kFileList);
  auto* dirs = platform::control<QListWidget>(&dialog, kDirectoryList);
  ASSERT_EQ(files->count(), 1);
  EXPECT_EQ(files->item(0)->text(), "alt.dt") << "the address file is not offered";
  QStringList entries;
  for (int i = 0; i < dirs->count(); ++i) entries << dirs->item(i)->text();
  // The three ways out come first and the subdirectories after them, which is why row 3 below is
  // the archive.
  EXPECT_EQ(entries, (QStringList{"[..]", "[~]", "[/]", "[archiv.2001]"}));
  EXPECT_EQ(platform::control<QLineEdit>(&dialog, kFileNameField)->text(), "*.dt");
  EXPECT_EQ(platform::control<QWidget>(&dialog, kDirectoryText)->property("text").toString(),
            QString::fromStdString(fs::current_path().string()));
  files->setCurrentRow(0);
  EXPECT_EQ(platform::control<QLineEdit>(&dialog, kFileNameField)->text(), "alt.dt");
  dirs->setCurrentRow(3);
  EXPECT_EQ(platform::control<QLineEdit>(&dialog, kFileNameField)->text(), "archiv.2001/*.dt");
}

// With no address file open yet, the first file opened brings it: the one
// beside it, or (asked first) a new one there.
class OpenFileFirst : public OpenFile {
 protected:
  // Leaves out the address file the base class opens, so the dialog finds none open.
  void SetUp() override {}
};

TEST_F(OpenFileFirst, TheAddressFileIsOpenedBesideTheFileOrMadeThereOnJa) {
  struct Case {
    bool exists;
    int answer;
    bool open;
  };
  const fs::path sub = dir / "termine";
  fs::create_directory(sub);
  ASSERT_EQ(createAppointmentStore(state.engine, (sub / "praxis").string()), 1);
  // The cases build on each other and must keep this order: Nein leaves no address file, Ja makes
  // one, and the third case finds the one the second made and asks nothing.
  for (const Case c : {Case{false, platform::kIdNo, false}, Case{false, platform::kIdYes, true},
                       Case{true, platform::kIdNo, true}}) {
    // Closes the address file the case before opened, so that each dialog starts with none open.
    // The file itself stays on disk, which the third case needs.
    if (state.addressStore > 0) {
      EXPECT_EQ(state.access.recClose(state.addressStore), 1);
    }
    state.addressStore = 0;
    ASSERT_EQ(fs::exists(sub / "adressen.dt"), c.exists);
    responder.clear();
    responder.queueAnswer(c.answer);
    FILEORBILO dialog(state, nullptr);
    type(dialog, QStringLiteral("termine/praxis"));
    ASSERT_TRUE(state.hasAppointmentFile());
    ASSERT_EQ(responder.count(), c.exists ? 0u : 1u) << "asked only when there is none";
    if (!c.exists) {
      EXPECT_EQ(responder.requests()[0].text,
                QStringLiteral("Die Adressdatei „%1“ gibt es noch nicht.\n\nSoll Orbilo sie anlegen?")
                    .arg(QString::fromStdString((sub / "adressen.dt").string())));
    }
    EXPECT_EQ(state.addressStore > 0, c.open);
    EXPECT_EQ(fs::exists(sub / "adressen.dt"), c.open);
    // The program runs in dir while the appointment file lies in dir/termine, so a path built from
    // the working directory would show up here.
    EXPECT_FALSE(fs::exists(dir / "adressen.dt")) << "never where the program was started";
    if (c.open) {
      EXPECT_EQ(state.addressBase, (sub / "adressen").string());
    }
  }
}

TEST_F(OpenFile, RootDirectoryHasNoWayUpAndAddsNoSecondSeparator) {
  FILEORBILO dialog(state, nullptr);
  // Directories are named as the list shows them, in brackets. Entering one changes the working
  // directory of the whole process, as the check on QDir::currentPath() below shows.
  dialog.enterDirectory(QStringLiteral("[/]"));
  EXPECT_EQ(platform::control<QWidget>(&dialog, kDirectoryText)->property("text").toString(), "/");
  auto* dirs = platform::control<QListWidget>(&dialog, kDirectoryList);
  EXPECT_EQ(dirs->item(0)->text(), "[~]") << "no [..] at the root";
  // The root already ends in a separator, so joining with another would give "//plan".
  EXPECT_EQ(storeNameFor("/", "plan"), "/plan");
  dialog.enterDirectory(QStringLiteral("[~]"));
  EXPECT_EQ(QDir::currentPath(), QDir::homePath());
}

// One text typed into the name field and whether it has to end in a new file Neu.dt.
struct TypedCase {
  const char* typed;
  bool creates;                   // false: the dialog ignores it
  int answer = platform::kIdYes;  // to the question whether to create it
};

class OpenFileTyped : public OpenFile, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(OpenFileTyped, CreatesNeuOrIgnores) {
  const TypedCase& c = GetParam();
  FILEORBILO dialog(state, nullptr);
  // Queued for the ignored names too, where a dialog that asked by mistake could go on to create a
  // file and fail the checks below.
  responder.queueAnswer(c.answer);
  type(dialog, QString::fromUtf8(c.typed));
  EXPECT_EQ(fs::exists(dir / "Neu.dt"), c.creates) << c.typed;
  EXPECT_EQ(state.hasAppointmentFile(), c.creates) << c.typed;
  if (!c.creates) {
    EXPECT_EQ(dialog.result(), 0) << "the dialog stays open";
    return;
  }
  ASSERT_EQ(responder.count(), 1u) << "asked before the file is made";
  // The question shows the full path with the extension, whichever way the name was typed: "Neu",
  // "Neu.dt" and "   Neu   " all give the same text.
  EXPECT_EQ(responder.requests()[0].text,
            QStringLiteral("Die Termindatei „%1“ gibt es noch nicht.\n\nSoll Orbilo sie neu anlegen?")
                .arg(QString::fromStdString(here("Neu.dt"))));
  EXPECT_TRUE(fs::exists(dir / "Neu.nx0"));
  EXPECT_TRUE(fs::exists(dir / "Neu.nx1"));
  EXPECT_EQ(state.fileTitle, "Neu") << "the name as it is on disk";
  EXPECT_EQ(state.slotCount, 0) << "a new file has no time division yet";
  // Remembered with its directory where the block's 79 bytes hold it.
  const std::string remembered = here("Neu");
  // A path of 79 bytes is still kept whole; at 80 bytes just "Neu" is remembered, never a path cut
  // in the middle.
  EXPECT_EQ(state.settings().block().lastFileName(), remembered.size() <= 79 ? remembered : "Neu");
  EXPECT_GE(planner.titleUpdates, 1);
  EXPECT_EQ(planner.objectBoxRefills, 1);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Blanks at both ends are dropped and the extension may be left out. Patterns with * or ? create
// nothing, the address file's name is turned away in upper and lower case, and the last case is a
// valid name whose creation is declined.
INSTANTIATE_TEST_SUITE_P(Cases, OpenFileTyped,
                         ::testing::Values(TypedCase{"Neu", true}, TypedCase{"Neu.dt", true},
                                           TypedCase{"   Neu   ", true}, TypedCase{" Neu.dt ", true},
                                           TypedCase{"*.dt", false}, TypedCase{"Ne?", false},
                                           TypedCase{"adressen", false}, TypedCase{"ADRESSEN", false},
                                           TypedCase{"adressen.dt", false},
                                           TypedCase{"Neu", false, platform::kIdNo}));

TEST_F(OpenFile, NewFileGetsOneLauncherItem) {
  // Both launcher directories lie inside the test's directory, so the run leaves the user's own
  // menu and settings alone.
  platform::LauncherPaths paths;
  paths.dataHome = QString::fromStdString((dir / "share").string());
  paths.configHome = QString::fromStdString((dir / "config").string());
  // Started before the file is created, so that the adapter is there to receive the command.
  platform::LauncherAdapter& launcher = platform.startLauncher(paths);
  state.programDir = "/usr/bin/";
  state.programBaseName = "orbilo";
  {
    FILEORBILO dialog(state, nullptr);
    create(dialog, QStringLiteral("Neu"));
  }
  // Pending events run before the commands are counted, here and after the second opening, so one
  // that travels through the event loop is not missed.
  QCoreApplication::processEvents();
  ASSERT_EQ(launcher.receivedCommands().size(), 1u);
  // The caption is the file's title in capitals, while the path keeps its case. The program is
  // programDir and programBaseName joined as they are, so programDir has to end in a slash.
  EXPECT_EQ(
      launcher.receivedCommands()[0],
      QStringLiteral("[AddItem(%1,NEU,/usr/bin/orbilo,1)]").arg(QString::fromStdString(here("Neu.dt"))));
  {
    FILEORBILO dialog(state, nullptr);
    type(dialog, QStringLiteral("Neu"));  // opening it again adds nothing
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(launcher.receivedCommands().size(), 1u);
  EXPECT_EQ(responder.count(), 0u);
}

TEST_F(OpenFile, ReopeningTheOpenFileRecordsTheEndOfItsUse) {
  // An hour below ten is chosen on purpose: 9:05 is stored as "9.05" and shown as "09.05", so the
  // two forms can be told apart.
  clock.set({2002, 3, 4, 9, 5, 0});
  {
    FILEORBILO dialog(state, nullptr);
    create(dialog, QStringLiteral("Neu"));
  }
  // Kept to show that choosing the open file again leaves the same handle in use.
  const int first = state.appointmentStore;
  {
    FILEORBILO dialog(state, nullptr);
    // No answer is queued, since the file exists by now and no question about creating it is due.
    type(dialog, QStringLiteral("Neu"));
  }
  ASSERT_TRUE(state.hasAppointmentFile());
  EXPECT_EQ(state.appointmentStore, first);
  const auto lastRun = read(std::string(kLastRunKey));
  ASSERT_TRUE(lastRun);
  EXPECT_EQ(lastRun->dateText(), "20020304");
  EXPECT_EQ(lastRun->timeText(), "9.05");
  EXPECT_EQ(lastSessionCaption(state), "Letzte Sitzung am 04.03.2002  09.05 Uhr")
      << "stored as written, shown padded";
}

TEST_F(OpenFile, SwitchingFilesRecordsTheEndInTheFileLeft) {
  clock.set({2002, 3, 4, 17, 45, 0});
  // The first round has no earlier file to finish with. In the second, opening "zweite" means
  // leaving "erste", and that is when the record is written.
  for (const char* name : {"erste", "zweite"}) {
    FILEORBILO dialog(state, nullptr);
    create(dialog, QString::fromLatin1(name));
  }
  EXPECT_EQ(state.fileTitle, "zweite");
  EXPECT_FALSE(read(std::string(kLastRunKey))) << "the file just opened has no end of use yet";
  closeFile();
  // The dialogs changed the file open in state, not the fixture's base, so base is pointed at the
  // first file before reopenFile() uses it.
  base = (dir / "erste").string();
  reopenFile();
  const auto lastRun = read(std::string(kLastRunKey));
  ASSERT_TRUE(lastRun);
  EXPECT_EQ(lastRun->dateText(), "20020304");
  EXPECT_EQ(lastRun->timeText(), "17.45");
  // The end of use is the one record in this file; nothing else was stored when it was created or
  // left.
  EXPECT_EQ(recordCount(), 1);
}

TEST_F(OpenFile, CatchUpQuestionOnlyWithTheSearchOption) {
  {
    FILEORBILO dialog(state, nullptr);
    create(dialog, QStringLiteral("Neu"));
  }
  // The file is already open in both rounds. Opening it again first records the end of its use,
  // which gives the question a last session to name.
  for (const bool search : {false, true}) {
    responder.clear();
    responder.queueAnswer(platform::kIdYes);
    state.optionFlags = search ? shell::kFlagSearchMissed : 0;
    // Reset in each round so that a true found below was set by this opening.
    state.openAlarmList = false;
    FILEORBILO dialog(state, nullptr);
    type(dialog, QStringLiteral("Neu"));
    EXPECT_EQ(state.openAlarmList, search);
    ASSERT_EQ(responder.count(), search ? 1u : 0u);
    if (search) {
      // The date is followed by two blanks and the time. The time is not compared; the text is
      // checked from its start and from its end.
      EXPECT_TRUE(responder.requests()[0].text.startsWith(QStringLiteral("Letzte Sitzung am 31.12.2001  ")));
      EXPECT_TRUE(responder.requests()[0].text.endsWith(
          QStringLiteral("\n\nSoll Orbilo nach verpassten Terminen suchen?")));
      EXPECT_EQ(responder.requests()[0].caption, kCatchUpCaption);
    }
  }
}

TEST_F(OpenFile, TimeDivisionOfTheOpenedFileIsLoaded) {
  openNewFile("buero");
  setDivision(" 1.00", " 8.00", "17.00");
  closeFile();
  // With the labels emptied, a count other than 0 can come only from the division stored in the
  // file.
  state.clearSlotLabels();
  FILEORBILO dialog(state, nullptr);
  type(dialog, QStringLiteral("buero"));
  // Steps of 1.00 from 8.00 to 17.00 give ten times, 08.00 to 17.00. They take places 1 to 10, and
  // with the entry at place 0 ahead of them that makes 11.
  EXPECT_EQ(state.slotCount, 11);
  EXPECT_EQ(planner.rowRefills, 1);
}

TEST_F(OpenFile, DirectoryWithADotKeepsItsName) {
  fs::create_directory(dir / "v1.2");
  {
    FILEORBILO dialog(state, nullptr);
    // The working directory is now v1.2, so the name typed next is taken relative to it.
    dialog.enterDirectory(QStringLiteral("[v1.2]"));
    create(dialog, QStringLiteral("plan.dt"));
  }
  EXPECT_TRUE(fs::exists(dir / "v1.2" / "plan.dt"));
  EXPECT_EQ(state.fileTitle, "plan");
  // Cutting at the last dot of a whole path such as v1.2/plan would leave v1 and put v1.dt beside
  // the directory.
  EXPECT_FALSE(fs::exists(dir / "v1.dt")) << "the extension is cut in the file name only";
}

TEST_F(OpenFile, FileThatCannotBeCreatedLeavesTheOpenFileOpen) {
  {
    FILEORBILO dialog(state, nullptr);
    create(dialog, QStringLiteral("Neu"));
  }
  const int open = state.appointmentStore;
  // A plain file in the place of a directory makes creation fail for every user, root included,
  // which taking away write permission would not.
  std::ofstream(dir / "kein_verzeichnis").put('x');  // a file where a directory would have to be
  FILEORBILO dialog(state, nullptr);
  // One answer for the question whether to create the file; the message after it just reports the
  // failure.
  responder.queueAnswer(platform::kIdYes);
  type(dialog, QStringLiteral("kein_verzeichnis/anders"));
  ASSERT_EQ(responder.count(), 2u) << "the question whether to create it, then the failure";
  EXPECT_TRUE(responder.requests()[1].text.startsWith(kCreateFailedMessage))
      << responder.requests()[1].text.toStdString();
  EXPECT_TRUE(responder.requests()[1].text.contains(QStringLiteral("kein_verzeichnis/anders.dt")));
  EXPECT_EQ(state.appointmentStore, open);
  EXPECT_EQ(dialog.result(), 0);
}

// A file whose open mark is still set, as a crash leaves it.
void markLeftOpen(const std::string& base) {
  // Opened for reading and writing together, because writing alone would empty the file first.
  std::fstream f(base + ".dt", std::ios::in | std::ios::out | std::ios::binary);
  // Just the bytes at 89 and 90 are changed. The records stay as they were, so a repair has
  // everything it needs to bring them back.
  f.seekp(89);
  f.put('\1').put('\0');
}

TEST_F(OpenFile, FileLeftOpenByACrashIsRepairedOnYes) {
  openNewFile("absturz");
  putAppointment("20011231", "09.00", "Gerettet");
  closeFile();
  markLeftOpen(base);
  // Nein has to come first: it leaves the file as it is, so the second round meets the same mark.
  // After Ja there would be nothing left to ask about.
  for (const int answer : {platform::kIdNo, platform::kIdYes}) {
    responder.clear();
    responder.queueAnswer(answer);
    FILEORBILO dialog(state, nullptr);
    type(dialog, QStringLiteral("absturz"));
    ASSERT_GE(responder.count(), 1u);
    EXPECT_EQ(responder.requests()[0].caption, kRepairCaption);
    // The box starts on Nein, so pressing Enter without reading does not change the file.
    EXPECT_EQ(responder.requests()[0].style, platform::kStyleQuestionDefaultNo);
    EXPECT_TRUE(responder.requests()[0].text.contains(QString::fromStdString(base + ".dt“")));
    if (answer == platform::kIdNo) {
      EXPECT_FALSE(state.hasAppointmentFile());
      EXPECT_EQ(responder.count(), 1u) << "declining says nothing more";
      EXPECT_TRUE(state.fileTitle.empty());
    } else {
      ASSERT_TRUE(state.hasAppointmentFile());
      EXPECT_EQ(responder.count(), 1u);
      // The key is the day, the object in four digits and the slot: "20011231", "0851" and
      // "09.00".
      ASSERT_TRUE(read("20011231085109.00"));
      EXPECT_EQ(read("20011231085109.00")->textUtf8(), "Gerettet");
    }
  }
}

// A sound header whose count of records in use says 0 while the file holds
// records: the next save would overwrite one of them.
TEST_F(OpenFile, ADamagedFileIsOfferedForRepairNeinFirst) {
  openNewFile("beschaedigt");
  putAppointment("20011231", "09.00", "Gerettet");
  closeFile();
  {
    std::fstream f(base + ".dt", std::ios::in | std::ios::out | std::ios::binary);
    // The four bytes from 85 on hold the count of records in use.
    f.seekp(85);
    // The length is given because the text is all null bytes; taken as a C string it would be
    // empty and nothing would be written.
    f.write("\0\0\0\0", 4);
  }
  for (const int answer : {platform::kIdNo, platform::kIdYes}) {
    responder.clear();
    responder.queueAnswer(answer);
    FILEORBILO dialog(state, nullptr);
    type(dialog, QStringLiteral("beschaedigt"));
    ASSERT_GE(responder.count(), 1u);
    EXPECT_EQ(responder.requests()[0].style, platform::kStyleQuestionDefaultNo);
    EXPECT_TRUE(responder.requests()[0].text.contains(QStringLiteral("beschädigt")))
        << responder.requests()[0].text.toStdString();
    EXPECT_TRUE(responder.requests()[0].text.contains(QString::fromStdString(base + ".dt")));
    // After Nein no file is open, after Ja the repaired one is. The reads below the loop therefore
    // go to the file as the last round left it.
    EXPECT_EQ(state.hasAppointmentFile(), answer == platform::kIdYes);
  }
  ASSERT_TRUE(read("20011231085109.00"));
  EXPECT_EQ(read("20011231085109.00")->textUtf8(), "Gerettet");
}

// The index pages of an appointment file overwritten with 0xFF, the header
// left sound: the store opens, and its reads meet the damage.
class StoreDamage : public OpenFile {
 protected:
  void SetUp() override {
    // The store gets a directory of its own whose name marks it as damaged on purpose.
    fs::create_directory(dir / "damaged-pages");
    openNewFile("damaged-pages/kaputt");
    setDivision(" 1.00", " 8.00", "17.00");
    // 28 appointments, one for each day of February 2002. With the division stored above, the file
    // holds 29 records, the number a complete repair has to bring back.
    for (int day = 1; day <= 28; ++day)
      putAppointment("200202" + std::string(day < 10 ? "0" : "") + std::to_string(day), "09.00", "Termin");
    // Closed before its bytes are changed, so that the store neither holds old pages in memory nor
    // writes them over the damage.
    closeFile();
    {
      std::fstream f(base + ".nx0", std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(0, std::ios::end);
      const auto size = static_cast<std::size_t>(f.tellp());
      // The first 157 bytes are kept so that the file still opens; everything after them becomes
      // 0xFF. The index must be longer than 157 bytes, or the unsigned size - 157 would wrap round
      // to a huge number.
      f.seekp(157);
      f.write(std::string(size - 157, '\xff').data(), static_cast<std::streamsize>(size - 157));
    }
    reopenFile();
    // The path the message has to name. It is set by hand because no dialog opens the file here.
    state.appointmentDataFile = base + ".dt";
    // From here on damage met by a read is told to the user. It is turned on after the reopening,
    // and no test has queued an answer yet.
    reportStoreDamage(state);
  }
  // One action of the planner: a day's rows read, slot by slot.
  void readADay() {
    AppointmentRecord rec;
    // Ten slots with three calls each make 30 calls on the damaged store, enough to show a burst
    // if each failure brought its own message.
    for (int slot = 0; slot < 10; ++slot) {
      // Set again in each round, since the reads are handed the same buffer and may leave another
      // key in it.
      rec.setPrimaryKey("20020201085109.00");
      // What the reads find does not count: the tests judge what the
      // damaged store makes the program tell the user.
      (void)state.access.select(state.appointmentStore, 0);
      (void)state.access.recFind(state.appointmentStore, rec.data());
      (void)state.access.recFirst(state.appointmentStore, rec.data());
    }
  }
};

// An action lasts until control is back in the event loop. Damage is told once within it, however
// many reads fail, and again in the next action as long as the file is not repaired.
TEST_F(StoreDamage, IsToldOnceNamingTheFileAndNoBurstFollows) {
  readADay();
  ASSERT_EQ(responder.count(), 1u) << responder.requests().back().text.toStdString();
  const platform::MessageRequest& asked = responder.requests()[0];
  EXPECT_EQ(asked.style, platform::kStyleQuestionDefaultNo);
  EXPECT_TRUE(asked.text.contains(QStringLiteral("beschädigt"))) << asked.text.toStdString();
  EXPECT_TRUE(asked.text.contains(QString::fromStdString(base + ".dt"))) << asked.text.toStdString();
  readADay();
  EXPECT_EQ(responder.count(), 1u) << "the same action stays quiet";
  QCoreApplication::processEvents();  // the action is over
  readADay();
  EXPECT_EQ(responder.count(), 2u) << "the next action tells it again";
}

TEST_F(StoreDamage, YesRepairsTheFileOnceTheActionIsOver) {
  // Ja is given in the middle of readADay(), whose remaining reads still use the open store. The
  // repair therefore waits for processEvents() below, when no caller is working with the file any
  // more.
  responder.queueAnswer(platform::kIdYes);
  readADay();
  ASSERT_EQ(responder.count(), 1u);
  QCoreApplication::processEvents();
  ASSERT_TRUE(state.hasAppointmentFile());
  // The rows shown were read from the damaged file, so they are filled once more from the repaired
  // one.
  EXPECT_EQ(planner.rowRefills, 1);
  responder.clear();
  readADay();
  EXPECT_EQ(responder.count(), 0u) << "the repaired file reads without a word";
  EXPECT_EQ(recordCount(), 29) << "the division and 28 appointments";
}

// Files that are no appointment file, each put where a chosen name leads.
struct HostileCase {
  const char* name;
  const char* says;  // part of the message
  // A plain function pointer is enough, because the lambdas in the table capture nothing and get
  // the path as their argument.
  void (*make)(const fs::path& dataFile);
};

// Two files with the wrong content and two entries that are no regular file. Opening a pipe for
// reading waits until someone writes to it, so the pipe has to be recognised before it is opened
// or the test would hang.
const HostileCase kHostile[] = {
    {"notiz", "ist keine Termindatei",
     [](const fs::path& f) {
       std::ofstream(f) << "Einkaufen: Milch, Brot, Butter\n" << std::string(300, '.');
     }},
    {"zufall", "ist keine Termindatei",
     [](const fs::path& f) {
       std::ofstream out(f, std::ios::binary);
       // A fixed formula in place of random numbers, so each run gets the same bytes, all between
       // 0 and 250: the first is 13, the second 7932 % 251 = 151.
       for (int i = 0; i < 4096; ++i) out.put(static_cast<char>((i * 7919 + 13) % 251));
     }},
    {"rohr", "benannte Pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
    {"ordner", "ein Verzeichnis", [](const fs::path& f) { fs::create_directory(f); }},
};

// The open file stays open and keeps its title; the message names the file;
// no repair is offered for what is no store.
TEST_F(OpenFile, AFileThatIsNoAppointmentFileLeavesTheOpenFileOpen) {
  {
    FILEORBILO dialog(state, nullptr);
    create(dialog, QStringLiteral("Neu"));
  }
  const int open = state.appointmentStore;
  for (const HostileCase& c : kHostile) {
    const fs::path file = dir / (std::string(c.name) + ".dt");
    c.make(file);
    // Cleared for each file, so that the count of 1 below belongs to this file alone.
    responder.clear();
    FILEORBILO dialog(state, nullptr);
    type(dialog, QString::fromLatin1(c.name));
    ASSERT_EQ(responder.count(), 1u) << c.name;
    const platform::MessageRequest& shown = responder.requests()[0];
    EXPECT_EQ(shown.style, platform::kStyleExclamation) << c.name << ": no repair question";
    EXPECT_TRUE(shown.text.contains(QString::fromStdString(file.string()))) << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(QString::fromUtf8(c.says))) << shown.text.toStdString();
    EXPECT_EQ(state.appointmentStore, open) << c.name;
    EXPECT_EQ(state.fileTitle, "Neu") << c.name;
    EXPECT_EQ(dialog.result(), 0) << c.name;
  }
}

// By keyboard: Enter on a list's line does what a double click does, once;
// the dialog's default button (OK) is not pressed as well, which would try
// the same file a second time and show its message twice.
TEST_F(OpenFile, EnterInAListDoesWhatADoubleClickDoesAndNothingMore) {
  {
    std::ofstream out(dir / "kaputt.dt", std::ios::binary);
    // Bytes that are no appointment file: each attempt to open it shows one message and leaves the
    // dialog open, so the number of messages is the number of attempts.
    for (int i = 0; i < 4096; ++i) out.put(static_cast<char>((i * 7919 + 13) % 251));
  }
  fs::create_directory(dir / "archiv");
  FILEORBILO dialog(state, nullptr);
  dialog.show();
  // Focus and key presses need a window that is really on the screen, so the test waits for it.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  auto* files = platform::control<QListWidget>(&dialog, kFileList);
  auto* dirs = platform::control<QListWidget>(&dialog, kDirectoryList);
  ASSERT_EQ(files->count(), 1);
  files->setFocus();
  files->setCurrentRow(0);
  responder.clear();
  QTest::keyClick(files, Qt::Key_Return);
  EXPECT_EQ(responder.count(), 1u) << "the file is tried once";
  // The rectangle is in the viewport's coordinates, which is why the mouse events below go to the
  // viewport and not to the list.
  const QRect line = files->visualItemRect(files->item(0));
  // The single click comes first, as with a real mouse: Qt's item views take a double click as one
  // only on the item that was pressed before.
  QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, line.center());
  QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, line.center());
  EXPECT_EQ(responder.count(), 2u) << "a double click tries it as Enter does";
  EXPECT_TRUE(dialog.isVisible());

  const QList<QListWidgetItem*> archive = dirs->findItems(QStringLiteral("[archiv]"), Qt::MatchExactly);
  ASSERT_EQ(archive.size(), 1);
  dirs->setFocus();
  dirs->setCurrentItem(archive[0]);
  // Enter on the number pad this time; the file list above was given the main Return key, and Qt
  // reports the two as different keys.
  QTest::keyClick(dirs, Qt::Key_Enter);
  EXPECT_EQ(QDir::current().dirName(), "archiv") << "Enter goes into the directory";
  EXPECT_EQ(platform::control<QLineEdit>(&dialog, kFileNameField)->text(), "*.dt");
  // Still the two messages from the file list: had OK been pressed as well, the dialog would have
  // acted a second time.
  EXPECT_EQ(responder.count(), 2u);
  EXPECT_TRUE(dialog.isVisible());
}

TEST_F(OpenFile, AFileAnotherProgramWritesIsRefusedAndNamed) {
  {
    FILEORBILO dialog(state, nullptr);
    create(dialog, QStringLiteral("Neu"));
  }
  const int open = state.appointmentStore;
  store::StoreEngine other;  // a second writer: its locks exclude us as another program's would
  ASSERT_EQ(createAppointmentStore(other, (dir / "fremd").string()), 1);
  // Creating the store does not keep it open; this handle does, and it holds the locks until the
  // end of the test.
  const int held = other.btOpen((dir / "fremd").string());
  ASSERT_GT(held, 0);
  FILEORBILO dialog(state, nullptr);
  type(dialog, QStringLiteral("fremd"));
  ASSERT_EQ(responder.count(), 1u);
  EXPECT_TRUE(responder.requests()[0].text.contains(QStringLiteral("anderen Programm")));
  EXPECT_TRUE(responder.requests()[0].text.contains(QString::fromStdString((dir / "fremd.dt").string())));
  EXPECT_EQ(state.appointmentStore, open);
  EXPECT_EQ(state.fileTitle, "Neu");
  // The refused attempt must not have disturbed the other writer, whose handle still closes
  // without an error.
  EXPECT_EQ(other.btClose(held), 1);
}

TEST_F(OpenFile, TheTitleIsTheNameAsItIsOnDisk) {
  ASSERT_EQ(createAppointmentStore(state.engine, (dir / "Praxis").string()), 1);
  FILEORBILO dialog(state, nullptr);
  // Typed in lower case while the disk has "Praxis": the file is found regardless of case, and the
  // title is taken from the directory entry and not from the typed text.
  type(dialog, QStringLiteral("praxis"));
  ASSERT_TRUE(state.hasAppointmentFile());
  EXPECT_EQ(state.fileTitle, "Praxis");
  EXPECT_FALSE(fs::exists(dir / "praxis.dt")) << "no lower-case twin is made";
}

TEST_F(OpenFile, ANameLongerThanTheFieldIsRefusedNeverCreatedCutShort) {
  {
    FILEORBILO dialog(state, nullptr);
    create(dialog, QStringLiteral("Neu"));
  }
  const int open = state.appointmentStore;
  // The field itself takes no more than 80; a longer text reaching OK
  // (pasted past the field, or from elsewhere) is refused as a whole.
  FileOpener opener(state);
  // 81 characters, one more than the field takes. The opener is called without a dialog, since the
  // field would cut the text before it got here.
  EXPECT_EQ(opener.open(QString(81, QLatin1Char('n')), QString::fromStdString(dir.string())),
            OpenResult::Failed);
  ASSERT_EQ(responder.count(), 1u);
  EXPECT_TRUE(responder.requests()[0].text.contains(QStringLiteral("zu lang")));
  EXPECT_EQ(state.appointmentStore, open);
  EXPECT_EQ(state.fileTitle, "Neu");
  // A name cut to 80 characters, or to any other length from three up, would still begin with
  // "nnn", so looking at the start finds it whatever the cut.
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_FALSE(entry.path().filename().string().starts_with("nnn")) << entry.path();
}

}  // namespace
}  // namespace orbilo::appointments
