// The start of the planner in-process, in a fresh directory each time: the
// command line variants, the address file and its one launcher item, the
// catch-up question, the Info box and command 201, and the end of the run.

#include "shell/app/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTest>
#include <QWindow>
#include <filesystem>

#include "appointments/dialogs/file_opening.h"
#include "appointments/planner/planner_window.h"
#include "platform/qt/config_paths.h"
#include "platform/qt/launcher_adapter.h"
#include "records/addresses/address_store.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/settings_records.h"
#include "shell/app/main_window.h"
#include "shell/app/startup_paths.h"
#include "tests/support/app_world.h"

namespace orbilo::testing {
namespace {

using shell::MainWindow;
using shell::StartupOptions;

// A start as main() makes it, in the world's directory.
class Start : public ::testing::Test {
 protected:
  // The world's directory holds an address file, as the directory of a
  // user who has worked here before does.
  Start() : mainWindow(world.state) {
    // The launcher is told to use the test's own data and config directories. The reference it
    // returns is kept as a plain pointer, so the fixture reads the received commands and written
    // entries through it but never deletes it.
    launcher = &world.platform.startLauncher({QString::fromStdString((world.dir / "data").string()),
                                              QString::fromStdString((world.dir / "config").string())});
    // The engine lives only in this constructor and the name is relative, so the address file
    // lands in the current directory, where a start looks for it. A test that needs a start
    // without one calls removeAddressFile() first.
    store::StoreEngine engine;
    EXPECT_EQ(addresses::createAddressStore(engine, "adressen"), 1);
  }
  static void removeAddressFile() {
    // A store is one data file and its index files, and all of them have to go together. A missing
    // file is no error, since remove() then just returns false.
    for (const char* f : {"adressen.dt", "adressen.nx0", "adressen.nx1", "adressen.nx2"})
      std::filesystem::remove(f);
  }

  // Runs start-up; every start of one test reads the same settings block.
  bool start(const std::string& commandLine) {
    StartupOptions options;
    options.commandLine = commandLine;
    // The program's base name carries the name of the running test, and setOptionFlags() builds
    // its settings path from the same name. Both must agree, or the start would not read the block
    // that the test wrote.
    options.programPath = "/opt/orbilo/bin/" + programName();
    // The product text is copied at the moment the box is asked for, so a test can tell that it
    // was set before the box and not only by the end of the start.
    options.infoBox = [this](QWidget*) {
      ++infoBoxes;
      productAtInfo = world.state.productText;
    };
    options.openAlarmList = [this] { ++alarmListsOpened; };
    const bool ok = shell::startProgram(world.state, mainWindow, options);
    // Posted events wait in the queue until they are delivered. Without this call the planner that
    // command 201 opens would not be there yet when start() returns.
    QCoreApplication::sendPostedEvents();  // acknowledgements, command 201
    return ok;
  }
  // current_test_info() is null outside a running test, so this may be called only from a test
  // body or the fixture. In NothingToOpenShowsNothing it gives "orbilo-NothingToOpenShowsNothing".
  static std::string programName() {
    return std::string("orbilo-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  // Writes an appointment file with a time division and, if given, the end
  // of its last run, and closes it again.
  void makeAppointmentFile(const std::string& base, const std::string& lastRunDate = {},
                           double lastRunTime = 0) {
    // A separate engine writes the file and lets go of it again, so the start meets a file that
    // nobody holds. A failing ASSERT leaves only this helper; the calling test runs on.
    store::StoreEngine engine;
    ASSERT_EQ(appointments::createAppointmentStore(engine, base), 1);
    const int h = engine.btOpen(base);
    ASSERT_GT(h, 0);
    appointments::AppointmentRecord rec;
    // The step comes first, then the first and the last time of the day, each five characters wide
    // with a leading blank where needed.
    appointments::makeTimeDivisionRecord(rec, {" 1.00", " 8.00", "17.00"});
    ASSERT_EQ(engine.btAdd(h, rec.data()), 1);
    // With an empty date no last-run record is written and lastRunTime is ignored. Tests rely on
    // this to get a file that has never seen the end of a run.
    if (!lastRunDate.empty()) {
      appointments::makeLastRunRecord(rec, lastRunDate, lastRunTime);
      ASSERT_EQ(engine.btAdd(h, rec.data()), 1);
    }
    // The close belongs to the setup: a data file whose open mark is still set would bring up the
    // repair question at the next start.
    ASSERT_EQ(engine.btClose(h), 1);
  }
  void setOptionFlags(std::uint32_t flags, const std::string& lastFile = {}) {
    // This must run before start(), which reads the block from the same path. Leaving out lastFile
    // also clears the remembered name.
    world.state.setSettingsHost(std::make_unique<shell::FileSettingsHost>(
        platform::settingsHostPath(QString::fromStdString(programName())).toStdString()));
    // The block is read before it is changed, so that writing it back alters the flags and the
    // last file name and nothing else.
    ASSERT_EQ(world.state.settings().readSettingsBlock(), 1);
    world.state.settings().block().setOptionFlags(flags);
    // The setter reports whether the name was taken, because the block has room for a limited
    // length only.
    ASSERT_TRUE(world.state.settings().block().setLastFileName(lastFile));
    ASSERT_EQ(world.state.settings().writeSettingsBlock(), 2);
  }
  // The count covers every command since the fixture was built, not those of the latest start. A
  // start that sends nothing therefore leaves it as it was.
  int addItemsSent() const {
    int n = 0;
    for (const QString& c : launcher->receivedCommands())
      n += c.contains(QStringLiteral("[AddItem(")) ? 1 : 0;
    return n;
  }
  int lastRunRecords(const std::string& base) {
    // The file is opened by an engine of its own, so call this after endOfRun() has closed the
    // store.
    store::StoreEngine engine;
    const int h = engine.btOpen(base);
    EXPECT_GT(h, 0);
    appointments::AppointmentRecord rec;
    int count = 0;
    if (engine.btStart(h, rec.data()) == 1) {
      // On the last record btNext() succeeds once more and gives the same record again; only the
      // status tells the end. Without the status check the loop would count the last record over
      // and over.
      do {
        if (rec.primaryKey() == appointments::kLastRunKey) ++count;
      } while (engine.btNext(h, rec.data()) == 1 && engine.btStatus() != store::kStatusEnd);
    }
    EXPECT_EQ(engine.btClose(h), 1);
    return count;
  }

  // The world is declared before the main window because the window is built on world.state and
  // must be destroyed before it. The clock begins at 9:05 on 15 January 2002.
  AppWorld world{{2002, 1, 15, 9, 5, 0}};
  MainWindow mainWindow;
  platform::LauncherAdapter* launcher = nullptr;
  int infoBoxes = 0;
  int alarmListsOpened = 0;
  std::string productAtInfo;
};

// A start without a file makes no address file where it was started; a
// start with one asks before it makes the address file beside it.
TEST_F(Start, TheAddressFileIsMadeOnlyBesideTheFileAndOnlyOnJa) {
  removeAddressFile();
  ASSERT_TRUE(start(""));
  EXPECT_FALSE(QFile::exists(QStringLiteral("adressen.dt")));
  EXPECT_EQ(world.state.addressStore, 0);
  EXPECT_EQ(world.responder.count(), 0u) << "nothing to ask without a file";
  // The run is ended first, which closes the stores, and then its window is deleted, so that the
  // next start on the same state begins with neither of them.
  shell::endOfRun(world.state);
  delete world.state.plannerWindow.data();

  QDir().mkpath(QStringLiteral("termine"));
  makeAppointmentFile("termine/buero");
  // The question shows the full path, so the expected text is built from the absolute one although
  // the start gets a relative name.
  const QString made = QDir::current().absoluteFilePath(QStringLiteral("termine/adressen.dt"));
  // No has to come before Yes. The Yes pass leaves the address file on disk, and after it there
  // would be nothing left to ask.
  for (const int answer : {platform::kIdNo, platform::kIdYes}) {
    world.responder.clear();
    // The answer is queued before the start because the question is asked, and answered, inside
    // it.
    world.responder.queueAnswer(answer);
    ASSERT_TRUE(start("termine/buero.dt"));
    ASSERT_EQ(world.responder.count(), 1u);
    EXPECT_EQ(
        world.responder.requests()[0].text,
        QStringLiteral("Die Adressdatei „%1“ gibt es noch nicht.\n\nSoll Orbilo sie anlegen?").arg(made));
    EXPECT_EQ(QFile::exists(made), answer == platform::kIdYes);
    EXPECT_EQ(world.state.addressStore > 0, answer == platform::kIdYes);
    // The appointment file opens whatever the answer about the address file was.
    EXPECT_GT(world.state.appointmentStore, 0);
    shell::endOfRun(world.state);
    delete world.state.plannerWindow.data();
  }
  EXPECT_FALSE(QFile::exists(QStringLiteral("adressen.dt")));
  // One item after three starts: the start without a file and the one answered No sent none, and
  // the one answered Yes sent this one.
  ASSERT_EQ(addItemsSent(), 1);
  // Looking at the front command is enough, since no other command may have come before the item.
  const QString item = launcher->receivedCommands().front();
  EXPECT_TRUE(item.contains(made)) << item.toStdString();
  EXPECT_TRUE(item.contains(QStringLiteral(",Adressen,"))) << item.toStdString();
  EXPECT_TRUE(item.endsWith(QStringLiteral(",2)]"))) << item.toStdString();
  // Sending the item also has to leave exactly one entry file on disk, not just a command in the
  // list.
  ASSERT_EQ(launcher->writtenEntries().size(), 1u);
  EXPECT_TRUE(QFile::exists(launcher->writtenEntries().front()))
      << launcher->writtenEntries().front().toStdString();

  world.responder.clear();
  // A further start of the same file finds the address file beside it and opens it without a word.
  ASSERT_TRUE(start("termine/buero.dt"));
  EXPECT_EQ(world.responder.count(), 0u) << "it is there now";
  EXPECT_EQ(addItemsSent(), 1) << "the address file exists: nothing is sent";
  EXPECT_GT(world.state.addressStore, 0);
}

// An address book kept where earlier versions made it, in the directory the
// program was started from, is still the one opened.
TEST_F(Start, AnAddressFileInTheStartDirectoryIsStillFound) {
  QDir().mkpath(QStringLiteral("termine"));
  makeAppointmentFile("termine/buero");
  // No answer is queued here. The fixture's address file stands in the start directory and none
  // stands beside the appointment file, so the start must take the former without asking.
  ASSERT_TRUE(start("termine/buero.dt"));
  EXPECT_EQ(world.responder.count(), 0u);
  EXPECT_GT(world.state.addressStore, 0);
  // The base stays the relative name, which shows that the file in the start directory was opened
  // and not one under termine/.
  EXPECT_EQ(world.state.addressBase, "adressen");
  EXPECT_FALSE(QFile::exists(QStringLiteral("termine/adressen.dt")));
}

TEST_F(Start, CommandLineNamesTheFileWithItsDirectory) {
  const std::string base = (world.dir / "termine" / "buero").string();
  QDir().mkpath(QString::fromStdString((world.dir / "termine").string()));
  makeAppointmentFile(base);
  ASSERT_TRUE(start(base + ".dt"));
  EXPECT_GT(world.state.appointmentStore, 0);
  EXPECT_EQ(world.state.fileTitle, "buero") << "the file's name as it is on disk";
  // Eleven slots come from the time division of makeAppointmentFile(): "Thema" first, then 8.00 to
  // 17.00 in steps of 1.00, which makes ten more.
  EXPECT_EQ(world.state.slotCount, 11);
  EXPECT_EQ(world.state.slotLabels.front(), "Thema");
  EXPECT_EQ(world.state.slotLabels.back(), "17.00");
  EXPECT_EQ(world.responder.count(), 0u);
}

TEST_F(Start, ShortRelativeNameIsTheTitleAsItStands) {
  makeAppointmentFile("praxis");
  // The file on disk ends in .dt, so on a file system that tells capitals apart this opens only
  // because the extension is cut off before the store is opened.
  ASSERT_TRUE(start("praxis.DT"));
  EXPECT_GT(world.state.appointmentStore, 0);
  EXPECT_EQ(world.state.fileTitle, "praxis");
}

TEST_F(Start, NothingToOpenShowsNothing) {
  // The address file exists in this directory, so it is the name that keeps it from being opened
  // as an appointment file, in any capitals and with or without the extension. An empty line has
  // no last file to fall back on.
  const char* lines[] = {"", "adressen.dt", "ADRESSEN.DT", "Adressen"};
  for (const char* line : lines) {
    ASSERT_TRUE(start(line)) << line;
    EXPECT_EQ(world.state.appointmentStore, 0) << line;
    EXPECT_EQ(world.responder.count(), 0u) << line;
    // Each pass ends its run, so the next line is tried with the stores closed again.
    shell::endOfRun(world.state);
  }
}

TEST_F(Start, AMissingFileIsReportedAndTheProgramGoesOn) {
  // The return value stays true: a file that can't be opened costs a message, not the start.
  ASSERT_TRUE(start("fehlt.dt"));
  EXPECT_EQ(world.state.appointmentStore, 0);
  ASSERT_EQ(world.responder.count(), 1u);
  EXPECT_TRUE(world.responder.requests()[0].text.startsWith(shell::kAppointmentOpenFailed));
  EXPECT_TRUE(world.responder.requests()[0].text.contains(QStringLiteral("fehlt.dt")))
      << "the message names it";
  EXPECT_NE(world.state.planner, nullptr) << "the planner opens without a file";
}

// Sets the store's open mark in the data file, as a crash leaves it.
void markLeftOpen(const std::string& base) {
  // ReadWrite keeps the contents, so only the mark changes. The store must have closed the file
  // before this, or its own writing could replace the mark again.
  QFile data(QString::fromStdString(base + ".dt"));
  ASSERT_TRUE(data.open(QIODevice::ReadWrite));
  ASSERT_TRUE(data.seek(89));
  // The mark is two bytes with the low one first, so 1, 0 reads as 1.
  const char one[2] = {1, 0};
  ASSERT_EQ(data.write(one, 2), 2);
}

TEST_F(Start, AFileLeftOpenByACrashIsRepairedWhenTheUserAgrees) {
  makeAppointmentFile("praxis");
  markLeftOpen("praxis");
  world.responder.queueAnswer(platform::kIdYes);
  ASSERT_TRUE(start("praxis"));
  ASSERT_EQ(world.responder.count(), 1u);
  // The question is put with No as the default button, so a repair needs a deliberate Yes.
  EXPECT_EQ(world.responder.requests()[0].style, platform::kStyleQuestionDefaultNo);
  EXPECT_TRUE(world.responder.requests()[0].text.contains(QStringLiteral("praxis.dt")));
  EXPECT_GT(world.state.appointmentStore, 0);
  // The slots are built from the time division record, so eleven of them show that it could be
  // read after the repair.
  EXPECT_EQ(world.state.slotCount, 11) << "the records are all there";
}

TEST_F(Start, AFileLeftOpenStaysClosedWhenTheUserDeclines) {
  // The file stays as the crash left it: in a damaged-* directory, which the
  // check of the stores a test run leaves behind passes over.
  std::filesystem::create_directory("damaged-left-open");
  makeAppointmentFile("damaged-left-open/praxis");
  markLeftOpen("damaged-left-open/praxis");
  world.responder.queueAnswer(platform::kIdNo);
  ASSERT_TRUE(start("damaged-left-open/praxis"));
  EXPECT_EQ(world.state.appointmentStore, 0);
  EXPECT_EQ(world.responder.count(), 1u) << "the question alone: no second message";
}

TEST_F(Start, APipeForTheAddressFileIsNamedAndThePlannerGoesOn) {
  removeAddressFile();
  // The data file's name is free only because removeAddressFile() ran before; mkfifo() fails on a
  // name that exists.
  ASSERT_EQ(::mkfifo("adressen.dt", 0600), 0);
  makeAppointmentFile("praxis");
  ASSERT_TRUE(start("praxis"));
  EXPECT_EQ(world.state.addressStore, 0);
  // A single message means that the pipe was reported and that praxis itself opened without one.
  ASSERT_EQ(world.responder.count(), 1u);
  const QString text = world.responder.requests()[0].text;
  EXPECT_TRUE(text.contains(QStringLiteral("Adressdatei"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("adressen.dt"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("benannte Pipe"))) << text.toStdString();
  EXPECT_NE(world.state.planner, nullptr);
}

// An appointment file under the address file's name is no address file:
// reading its 196-byte records as addresses would show garbage.
TEST_F(Start, AnAppointmentFileInTheAddressFilesPlaceIsNamedAndLeftClosed) {
  removeAddressFile();
  // This builds a complete and sound store that merely has the wrong kind of records, so the start
  // has to look at more than whether it opens.
  makeAppointmentFile("adressen");
  makeAppointmentFile("praxis");
  ASSERT_TRUE(start("praxis"));
  EXPECT_EQ(world.state.addressStore, 0);
  ASSERT_EQ(world.responder.count(), 1u);
  const QString text = world.responder.requests()[0].text;
  EXPECT_TRUE(text.startsWith(QStringLiteral("Diese Datei ist keine Adressdatei"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("adressen.dt"))) << text.toStdString();
  EXPECT_NE(world.state.planner, nullptr);
}

TEST_F(Start, EmptyCommandLineTakesTheLastFileName) {
  makeAppointmentFile("zuletzt");
  // In 0x0140 the bit 0x0200 is clear, so the catch-up question stays out of this test.
  setOptionFlags(0x0140, "zuletzt");
  ASSERT_TRUE(start(""));
  EXPECT_GT(world.state.appointmentStore, 0);
  EXPECT_EQ(world.state.fileTitle, "zuletzt");
}

TEST_F(Start, TheLastFileIsFoundWithItsDirectoryFromAnotherDirectory) {
  // A short temporary directory: the block holds 79 bytes, more than the
  // sandbox's long path leaves for a name.
  std::string pattern = "/tmp/orbilo-XXXXXX";
  // mkdtemp() writes the chosen name over the X's, which is why the pattern is a writable string.
  // Afterwards it holds the real directory.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  makeAppointmentFile((dir / "praxis").string());
  setOptionFlags(0x0140, (dir / "praxis").string());
  std::filesystem::create_directory(world.dir / "anderswo");
  // The start now runs where no praxis file lies, so the remembered name can work only with its
  // directory.
  std::filesystem::current_path(world.dir / "anderswo");
  // This expects rather than asserts, so that a failure still reaches the removal of the temporary
  // directory below.
  EXPECT_TRUE(start(""));
  EXPECT_GT(world.state.appointmentStore, 0);
  EXPECT_EQ(world.state.fileTitle, "praxis");
  // The stores are closed before their files are deleted.
  shell::endOfRun(world.state);
  std::filesystem::remove_all(dir);
}

// A pipe where a store file should be would block a plain open for ever.
TEST_F(Start, APipeForTheDataOrAnIndexFileIsRefusedWithoutWaiting) {
  // The store broken on purpose lives in a damaged-* directory, which the
  // check of the stores the tests leave behind passes over.
  const std::filesystem::path home = std::filesystem::current_path();
  std::filesystem::create_directory("damaged-pipes");
  std::filesystem::current_path("damaged-pipes");
  // The first name is a pipe in place of the data file with no other files around it; the second
  // is a full store in which one index is a pipe.
  for (const char* file : {"rohr.dt", "praxis.nx1"}) {
    // Cutting at the dot gives the name to start with: "praxis.nx1" becomes "praxis".
    const std::string base = std::string(file).substr(0, std::string(file).find('.'));
    if (base == "praxis") {
      makeAppointmentFile("praxis");
      // The real index has to make room, since mkfifo() does not replace a file.
      std::filesystem::remove("praxis.nx1");
    }
    ASSERT_EQ(::mkfifo(file, 0600), 0);
    world.responder.clear();
    ASSERT_TRUE(start(base));
    EXPECT_EQ(world.state.appointmentStore, 0) << file;
    ASSERT_EQ(world.responder.count(), 1u) << file;
    EXPECT_TRUE(world.responder.requests()[0].text.contains(QStringLiteral("benannte Pipe")));
    // The message must name the very file that is the pipe, here praxis.nx1 and not praxis.dt.
    EXPECT_TRUE(world.responder.requests()[0].text.contains(QString::fromLatin1(file)))
        << world.responder.requests()[0].text.toStdString();
    shell::endOfRun(world.state);
    delete world.state.plannerWindow.data();
  }
  // The current directory belongs to the whole process, so it is set back for whatever runs after
  // this test.
  std::filesystem::current_path(home);
}

TEST_F(Start, CatchUpQuestionCarriesTheLastSession) {
  // The time is a number with the minutes as its decimals, so 17.45 means a quarter to six. With
  // the date 20011231 the question shows "31.12.2001  17.45 Uhr".
  makeAppointmentFile("praxis", "20011231", 17.45);
  setOptionFlags(0x0200);
  world.responder.queueAnswer(platform::kIdYes);
  ASSERT_TRUE(start("praxis"));
  ASSERT_EQ(world.responder.count(), 1u);
  EXPECT_EQ(world.responder.requests()[0].text,
            QStringLiteral(
                "Letzte Sitzung am 31.12.2001  17.45 Uhr\n\nSoll Orbilo nach verpassten Terminen suchen?"));
  EXPECT_EQ(world.responder.requests()[0].caption, appointments::kCatchUpCaption);
  EXPECT_EQ(world.responder.requests()[0].style, platform::kStyleQuestion);
  // Yes sets the flag in the state and also calls the hook of start() once; both are checked.
  EXPECT_TRUE(world.state.openAlarmList);
  EXPECT_EQ(alarmListsOpened, 1);
}

TEST_F(Start, CatchUpQuestionOnlyWithTheOptionAndTheRecord) {
  makeAppointmentFile("ohne");  // no "$AUSGESCHALTEN"
  makeAppointmentFile("mit", "20011231", 17.45);
  // Each start lacks one of the two conditions: "ohne" has the option but no record, "mit" has the
  // record but not the option. Neither may ask.
  setOptionFlags(0x0200);
  ASSERT_TRUE(start("ohne"));
  EXPECT_EQ(world.responder.count(), 0u);
  shell::endOfRun(world.state);
  setOptionFlags(0x0140);  // search off
  ASSERT_TRUE(start("mit"));
  EXPECT_EQ(world.responder.count(), 0u);
  EXPECT_FALSE(world.state.openAlarmList);
  EXPECT_EQ(alarmListsOpened, 0);
}

TEST_F(Start, InfoBoxComesFirstThenCommand201OpensThePlannerWithTheMarks) {
  makeAppointmentFile("praxis");
  ASSERT_TRUE(start("praxis"));
  EXPECT_EQ(infoBoxes, 1);
  EXPECT_EQ(productAtInfo, "Orbilo Classic 3.0");
  // The state holds the planner under a more general type, and the cast gives null if something
  // else was opened.
  auto* planner = dynamic_cast<planner::DIALOGBOXFKT*>(world.state.planner);
  ASSERT_NE(planner, nullptr);
  EXPECT_TRUE(planner->isVisible());
  EXPECT_EQ(planner->windowTitle(), QStringLiteral("Orbilo Classic 3.0 Terminplaner [praxis]"));
  EXPECT_TRUE(planner->isChecked(151)) << "a new settings block shows every slot";
  EXPECT_TRUE(planner->isChecked(157));
  EXPECT_EQ(planner->rowList()->count(), 11) << "the first fill already follows the marks";
  EXPECT_EQ(mainWindow.timerRunning(), true);
  // Asking for the planner again while it is open must leave the same object in place.
  mainWindow.openPlanner();
  EXPECT_EQ(world.state.planner, planner) << "201 opens no second planner";
  delete planner;
}

TEST_F(Start, TheMonthCalendarOpensAsThePlannersOwnWindowAndLeavesItTheKeyboard) {
  makeAppointmentFile("praxis");
  // A window manager keeps the calendar above the planner only when the
  // planner was on the screen first.
  struct ShowOrder : QObject {
    bool eventFilter(QObject* watched, QEvent* event) override {
      // The filter sits on the application and sees the events of every object, so it picks out
      // the calendar by its object name. Once the flag is true, a later show can't take it back.
      if (event->type() == QEvent::Show && watched->objectName() == QStringLiteral("MONATSKALENDER"))
        plannerShownFirst = plannerShownFirst || (state->plannerWindow && state->plannerWindow->isVisible());
      // Returning false passes the event on; true would swallow it, and the windows would miss
      // their own events.
      return false;
    }
    shell::AppState* state = nullptr;
    bool plannerShownFirst = false;
  } order;
  order.state = &world.state;
  qApp->installEventFilter(&order);
  // The result is kept and asserted only after the filter is removed, since a failing ASSERT would
  // leave the test at once.
  const bool started = start("praxis");
  qApp->removeEventFilter(&order);
  ASSERT_TRUE(started);
  EXPECT_TRUE(order.plannerShownFirst);
  auto* planner = dynamic_cast<planner::DIALOGBOXFKT*>(world.state.planner);
  ASSERT_NE(planner, nullptr);
  QWidget* month = world.state.monthCalendarWindow.data();
  ASSERT_NE(month, nullptr);
  // A widget has no window handle until its native window exists, so this is checked before the
  // handles are used.
  ASSERT_TRUE(month->windowHandle() && planner->windowHandle());
  // Window systems keep only a dialog-type window above the window it
  // belongs to; a plain one may end up under the planner.
  EXPECT_EQ(month->windowHandle()->transientParent(), planner->windowHandle());
  EXPECT_EQ(month->windowHandle()->type(), Qt::Dialog);
  // Activation comes from the window system some time after the show, so the test waits for it
  // instead of asking once.
  EXPECT_TRUE(QTest::qWaitForWindowActive(planner));
  delete planner;
}

TEST_F(Start, EndOfRunAddsThenOverwritesTheLastRunRecord) {
  makeAppointmentFile("praxis");
  ASSERT_TRUE(start("praxis"));
  // The clock moves between start and end, so the record can be told to carry the end of the run
  // and not its beginning.
  world.clock.set({2002, 1, 15, 17, 45, 30});
  shell::endOfRun(world.state);
  EXPECT_EQ(world.state.appointmentStore, 0);
  EXPECT_EQ(world.state.addressStore, 0);
  ASSERT_EQ(lastRunRecords("praxis"), 1);

  delete world.state.plannerWindow.data();
  ASSERT_TRUE(start("praxis"));
  world.clock.set({2002, 1, 16, 9, 5, 0});
  shell::endOfRun(world.state);
  EXPECT_EQ(lastRunRecords("praxis"), 1) << "overwritten, not added";

  store::StoreEngine engine;
  const int h = engine.btOpen("praxis");
  appointments::AppointmentRecord rec;
  // Only the key is filled in; btRead() looks the record up by it and fills in the rest.
  rec.setPrimaryKey(appointments::kLastRunKey);
  ASSERT_EQ(engine.btRead(h, rec.data()), 1);
  EXPECT_EQ(rec.dateText(), "20020116");
  // The hour is written without a leading zero, so five past nine gives "9.05".
  EXPECT_EQ(rec.timeText(), "9.05");
  EXPECT_EQ(engine.btClose(h), 1);
}

TEST_F(Start, EndOfRunLeavesAFileThatWasNotOpenAlone) {
  makeAppointmentFile("andere");
  // Neither the command line nor the settings name a file here, so no store is open that the end
  // of the run could write to.
  ASSERT_TRUE(start(""));
  shell::endOfRun(world.state);
  EXPECT_EQ(lastRunRecords("andere"), 0);
}

TEST(StartPaths, StoreNameToOpen) {
  struct Case {
    const char* commandLine;
    const char* lastFile;
    const char* store;  // nullptr: nothing opened
  };
  // The command line wins over the last file. The name is cut at its first dot, so "plan.2024.dt"
  // gives "plan", while dots in directories stay. The address file's name is refused in any
  // directory and from either source, and a path that ends in a slash has no name at all.
  const Case cases[] = {
      {"/TERMINE/BUERO.DT", "", "/TERMINE/BUERO"},
      {"buero.dt", "", "buero"},
      {"plan.2024.dt", "", "plan"},
      {"mein.ordner/plan.dt", "", "mein.ordner/plan"},
      {"/home/anna/Orbilo/demo.dt", "", "/home/anna/Orbilo/demo"},
      {"praxis", "alt", "praxis"},
      {"", "zuletzt", "zuletzt"},
      {"", "/home/anna/Orbilo/zuletzt", "/home/anna/Orbilo/zuletzt"},
      {"", "", nullptr},
      {"adressen.dt", "", nullptr},
      {"/irgendwo/ADRESSEN.DT", "", nullptr},
      {"", "Adressen", nullptr},
      {"", "/home/anna/adressen", nullptr},
      {"/nur/ein/ordner/", "", nullptr},
  };
  for (const Case& c : cases) {
    const auto store = shell::storeNameToOpen(c.commandLine, c.lastFile);
    if (!c.store) {
      // The message reads *store, which is fine because it is evaluated only when the check fails,
      // and then there is a value.
      EXPECT_FALSE(store.has_value()) << c.commandLine << " / " << c.lastFile << " gave " << *store;
      continue;
    }
    ASSERT_TRUE(store.has_value()) << c.commandLine;
    EXPECT_EQ(*store, c.store) << c.commandLine << " / " << c.lastFile;
  }
}

TEST(StartPaths, ProgramPathParts) {
  // The directory keeps its last slash and the extension its dot, so the parts put together give
  // the path again: "/usr/local/bin/" + "orbilo" + ".bin".
  const shell::PathParts p = shell::splitPath("/usr/local/bin/orbilo.bin");
  EXPECT_EQ(p.drive, "");
  EXPECT_EQ(p.directory, "/usr/local/bin/");
  EXPECT_EQ(p.baseName, "orbilo");
  EXPECT_EQ(p.extension, ".bin");
  const shell::PathParts bare = shell::splitPath("orbilo");
  EXPECT_EQ(bare.directory, "");
  EXPECT_EQ(bare.baseName, "orbilo");
  EXPECT_EQ(bare.extension, "");
  // A dot in a directory must not be taken for the start of an extension.
  const shell::PathParts dotted = shell::splitPath("/opt/or.bilo/orbilo");
  EXPECT_EQ(dotted.directory, "/opt/or.bilo/");
  EXPECT_EQ(dotted.baseName, "orbilo");
  EXPECT_EQ(dotted.extension, "");
}

}  // namespace
}  // namespace orbilo::testing
