// "Termindatei": the lists, the cases of OK, the launcher item, the repair
// offer for a file left open, and the catch-up question.
#include "appointments/dialogs/open_file_dialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "appointments/dialogs/file_opening.h"
#include "appointments/dialogs/open_file_name.h"
#include "appointments/records/appointment_store.h"
#include "appointments/records/settings_records.h"
#include "platform/qt/control_id.h"
#include "platform/qt/launcher_adapter.h"
#include "shell/settings/settings_block.h"
#include "tests/appointments/dialogs/dialog_fixture.h"

namespace orbilo::appointments {
namespace {

namespace fs = std::filesystem;

class OpenFile : public orbilo::testing::DialogFixture {
 protected:
  void type(FILEORBILO& d, const QString& text) {
    platform::control<QLineEdit>(&d, kFileNameField)->setText(text);
    d.confirm();
  }
  std::string here(const std::string& name) const { return (fs::current_path() / name).string(); }
};

TEST_F(OpenFile, ListsShowTheFilesAndTheWaysOut) {
  fs::create_directory(dir / "archiv.2001");
  ASSERT_EQ(createAppointmentStore(state.engine, (dir / "alt").string()), 1);
  std::ofstream(dir / "notiz.txt").put('x');
  FILEORBILO dialog(state, nullptr);
  auto* files = platform::control<QListWidget>(&dialog, kFileList);
  auto* dirs = platform::control<QListWidget>(&dialog, kDirectoryList);
  ASSERT_EQ(files->count(), 1);
  EXPECT_EQ(files->item(0)->text(), "alt.dt");
  QStringList entries;
  for (int i = 0; i < dirs->count(); ++i) entries << dirs->item(i)->text();
  EXPECT_EQ(entries, (QStringList{"[..]", "[~]", "[/]", "[archiv.2001]"}));
  EXPECT_EQ(platform::control<QLineEdit>(&dialog, kFileNameField)->text(), "*.dt");
  EXPECT_EQ(platform::control<QWidget>(&dialog, kDirectoryText)->property("text").toString(),
            QString::fromStdString(fs::current_path().string()));
  files->setCurrentRow(0);
  EXPECT_EQ(platform::control<QLineEdit>(&dialog, kFileNameField)->text(), "alt.dt");
  dirs->setCurrentRow(3);
  EXPECT_EQ(platform::control<QLineEdit>(&dialog, kFileNameField)->text(), "archiv.2001/*.dt");
}

TEST_F(OpenFile, RootDirectoryHasNoWayUpAndAddsNoSecondSeparator) {
  FILEORBILO dialog(state, nullptr);
  dialog.enterDirectory(QStringLiteral("[/]"));
  EXPECT_EQ(platform::control<QWidget>(&dialog, kDirectoryText)->property("text").toString(), "/");
  auto* dirs = platform::control<QListWidget>(&dialog, kDirectoryList);
  EXPECT_EQ(dirs->item(0)->text(), "[~]") << "no [..] at the root";
  EXPECT_EQ(storeNameFor("/", "plan"), "/plan");
  dialog.enterDirectory(QStringLiteral("[~]"));
  EXPECT_EQ(QDir::currentPath(), QDir::homePath());
}

struct TypedCase {
  const char* typed;
  bool creates;  // false: the dialog ignores it
};

class OpenFileTyped : public OpenFile, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(OpenFileTyped, CreatesNeuOrIgnores) {
  const TypedCase& c = GetParam();
  FILEORBILO dialog(state, nullptr);
  type(dialog, QString::fromUtf8(c.typed));
  EXPECT_EQ(fs::exists(dir / "Neu.dt"), c.creates) << c.typed;
  EXPECT_EQ(state.hasAppointmentFile(), c.creates) << c.typed;
  if (!c.creates) {
    EXPECT_EQ(dialog.result(), 0) << "the dialog stays open";
    EXPECT_FALSE(fs::exists(dir / "adressen.dt"));
    return;
  }
  EXPECT_TRUE(fs::exists(dir / "Neu.nx0"));
  EXPECT_TRUE(fs::exists(dir / "Neu.nx1"));
  EXPECT_EQ(state.fileTitle, "NEU");
  EXPECT_EQ(state.slotCount, 0) << "a new file has no time division yet";
  EXPECT_EQ(state.settings().block().lastFileName(), "Neu");
  EXPECT_GE(planner.titleUpdates, 1);
  EXPECT_EQ(planner.objectBoxRefills, 1);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenFileTyped,
                         ::testing::Values(TypedCase{"Neu", true}, TypedCase{"Neu.dt", true},
                                           TypedCase{"   Neu   ", true}, TypedCase{" Neu.dt ", true},
                                           TypedCase{"*.dt", false}, TypedCase{"Ne?", false},
                                           TypedCase{"adressen", false}, TypedCase{"ADRESSEN", false},
                                           TypedCase{"adressen.dt", false}));

TEST_F(OpenFile, NewFileGetsOneLauncherItem) {
  platform::LauncherPaths paths;
  paths.dataHome = QString::fromStdString((dir / "share").string());
  paths.configHome = QString::fromStdString((dir / "config").string());
  platform::LauncherAdapter& launcher = platform.startLauncher(paths);
  state.programDir = "/usr/bin/";
  state.programBaseName = "orbilo";
  {
    FILEORBILO dialog(state, nullptr);
    type(dialog, QStringLiteral("Neu"));
  }
  QCoreApplication::processEvents();
  ASSERT_EQ(launcher.receivedCommands().size(), 1u);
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
  clock.set({2002, 3, 4, 9, 5, 0});
  {
    FILEORBILO dialog(state, nullptr);
    type(dialog, QStringLiteral("Neu"));
  }
  const int first = state.appointmentStore;
  {
    FILEORBILO dialog(state, nullptr);
    type(dialog, QStringLiteral("Neu"));
  }
  ASSERT_TRUE(state.hasAppointmentFile());
  EXPECT_EQ(state.appointmentStore, first);
  const auto lastRun = read(std::string(kLastRunKey));
  ASSERT_TRUE(lastRun);
  EXPECT_EQ(lastRun->dateText(), "20020304");
  EXPECT_EQ(lastRun->timeText(), "9.05");
  EXPECT_EQ(lastSessionCaption(state), "Letzte Sitzung am 04.03.2002  9.05 Uhr");
}

TEST_F(OpenFile, SwitchingFilesRecordsTheEndInTheFileLeft) {
  clock.set({2002, 3, 4, 17, 45, 0});
  for (const char* name : {"erste", "zweite"}) {
    FILEORBILO dialog(state, nullptr);
    type(dialog, QString::fromLatin1(name));
  }
  EXPECT_EQ(state.fileTitle, "ZWEITE");
  EXPECT_FALSE(read(std::string(kLastRunKey))) << "the file just opened has no end of use yet";
  closeFile();
  base = (dir / "erste").string();
  reopenFile();
  const auto lastRun = read(std::string(kLastRunKey));
  ASSERT_TRUE(lastRun);
  EXPECT_EQ(lastRun->dateText(), "20020304");
  EXPECT_EQ(lastRun->timeText(), "17.45");
  EXPECT_EQ(recordCount(), 1);
}

TEST_F(OpenFile, CatchUpQuestionOnlyWithTheSearchOption) {
  {
    FILEORBILO dialog(state, nullptr);
    type(dialog, QStringLiteral("Neu"));
  }
  for (const bool search : {false, true}) {
    responder.clear();
    responder.queueAnswer(platform::kIdYes);
    state.optionFlags = search ? shell::kFlagSearchMissed : 0;
    state.openAlarmList = false;
    FILEORBILO dialog(state, nullptr);
    type(dialog, QStringLiteral("Neu"));
    EXPECT_EQ(state.openAlarmList, search);
    ASSERT_EQ(responder.count(), search ? 1u : 0u);
    if (search) {
      EXPECT_EQ(responder.requests()[0].text, kCatchUpQuestion);
      EXPECT_TRUE(
          responder.requests()[0].caption.startsWith(QStringLiteral("Letzte Sitzung am 31.12.2001  ")));
    }
  }
}

TEST_F(OpenFile, TimeDivisionOfTheOpenedFileIsLoaded) {
  openNewFile("buero");
  setDivision(" 1.00", " 8.00", "17.00");
  closeFile();
  state.clearSlotLabels();
  FILEORBILO dialog(state, nullptr);
  type(dialog, QStringLiteral("buero"));
  EXPECT_EQ(state.slotCount, 11);
  EXPECT_EQ(planner.rowRefills, 1);
}

TEST_F(OpenFile, DirectoryWithADotKeepsItsName) {
  fs::create_directory(dir / "v1.2");
  {
    FILEORBILO dialog(state, nullptr);
    dialog.enterDirectory(QStringLiteral("[v1.2]"));
    type(dialog, QStringLiteral("plan.dt"));
  }
  EXPECT_TRUE(fs::exists(dir / "v1.2" / "plan.dt"));
  EXPECT_EQ(state.fileTitle, "PLAN");
  EXPECT_FALSE(fs::exists(dir / "v1.dt")) << "the extension is cut in the file name only";
}

TEST_F(OpenFile, FileThatCannotBeCreatedLeavesTheOpenFileOpen) {
  {
    FILEORBILO dialog(state, nullptr);
    type(dialog, QStringLiteral("Neu"));
  }
  const int open = state.appointmentStore;
  std::ofstream(dir / "kein_verzeichnis").put('x');  // a file where a directory would have to be
  FILEORBILO dialog(state, nullptr);
  type(dialog, QStringLiteral("kein_verzeichnis/anders"));
  ASSERT_EQ(responder.count(), 1u);
  EXPECT_EQ(responder.requests()[0].text, kCreateFailedMessage);
  EXPECT_EQ(state.appointmentStore, open);
  EXPECT_EQ(dialog.result(), 0);
}

// A file whose open mark is still set, as a crash leaves it.
void markLeftOpen(const std::string& base) {
  std::fstream f(base + ".dt", std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(89);
  f.put('\1').put('\0');
}

TEST_F(OpenFile, FileLeftOpenByACrashIsRepairedOnYes) {
  openNewFile("absturz");
  putAppointment("20011231", "09.00", "Gerettet");
  closeFile();
  markLeftOpen(base);
  for (const int answer : {platform::kIdNo, platform::kIdYes}) {
    responder.clear();
    responder.queueAnswer(answer);
    FILEORBILO dialog(state, nullptr);
    type(dialog, QStringLiteral("absturz"));
    ASSERT_GE(responder.count(), 1u);
    EXPECT_EQ(responder.requests()[0].caption, kRepairCaption);
    EXPECT_TRUE(responder.requests()[0].text.contains(QStringLiteral("„absturz“")));
    if (answer == platform::kIdNo) {
      EXPECT_FALSE(state.hasAppointmentFile());
      ASSERT_EQ(responder.count(), 2u);
      EXPECT_EQ(responder.requests()[1].text, kOpenFailedMessage);
      EXPECT_TRUE(state.fileTitle.empty());
    } else {
      ASSERT_TRUE(state.hasAppointmentFile());
      EXPECT_EQ(responder.count(), 1u);
      ASSERT_TRUE(read("20011231085109.00"));
      EXPECT_EQ(read("20011231085109.00")->textUtf8(), "Gerettet");
    }
  }
}

}  // namespace
}  // namespace orbilo::appointments
