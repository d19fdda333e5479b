// "Datei -> Synchronisieren..." in the day planner against a real CalDAV
// server (Radicale on 127.0.0.1, python3-caldav as the phone) with the
// password in a real keyring (gnome-keyring on a private session bus), as a
// user drives it: the settings dialog, the progress box, the report; the
// periodic sync; and a desktop without a keyring.

#include "appointments/planner/planner_sync.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "appointments/planner/ical_exchange.h"
#include "appointments/planner/planner_ids.h"
#include "appointments/planner/planner_menu.h"
#include "appointments/planner/planner_window.h"
#include "appointments/planner/sync_dialog.h"
#include "appointments/planner/sync_settings.h"
#include "platform/keyring/keyring.h"
#include "store/engine/store_engine.h"
#include "tests/appointments/sync/radicale_server.h"
#include "tests/platform/keyring/secret_service.h"
#include "tests/support/app_world.h"
#include "tests/support/dialog_script.h"
#include "tests/support/run_program.h"

namespace orbilo::testing {
namespace {

namespace fs = std::filesystem;
using planner::DIALOGBOXFKT;

// Runs the event loop until `done` or 60 seconds passed; false then.
bool waitUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 60000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Every file below HOME that holds `text`.
std::vector<fs::path> filesHolding(const std::string& text) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& item : fs::recursive_directory_iterator(std::getenv("HOME"), ec))
    if (item.is_regular_file() && fileText(item.path()).find(text) != std::string::npos)
      found.push_back(item.path());
  return found;
}

// A file of /proc, empty when its process is gone.
std::string procText(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return in ? text.str() : std::string();
}

// Whether a vdirsyncer started by this process is running now.
bool vdirsyncerRunning() {
  std::error_code ec;
  for (const auto& item : fs::directory_iterator("/proc", ec)) {
    if (item.path().filename().string().find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = procText(item.path() / "stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos ||
        procText(item.path() / "cmdline").find("vdirsyncer") == std::string::npos)
      continue;
    int ppid = 0;
    char state = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == ::getpid())
      return true;
  }
  return false;
}

class PlannerSyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.openNewFile("praxis");
    world.state.appointmentDataFile = world.base + ".dt";
    world.state.fileTitle = "praxis";
    world.setDivision();
    world.nameObject(851, "Dr. Berger");
    world.nameObject(852, "Dr. Graf");
  }
  void TearDown() override { delete planner.data(); }

  // The servers this test talks to; false (the test skips) when they cannot run.
  bool startServers(bool withKeyring = true) {
    if (std::string why; !server.start(why)) {
      skipReason = why;
      return false;
    }
    skipReason = keyring.start(withKeyring);
    return skipReason.empty();
  }
  DIALOGBOXFKT& open() {
    planner = new DIALOGBOXFKT(world.state);
    return *planner;
  }
  void trigger(int id) { planner::menuAction(*planner->menuBar(), id)->trigger(); }
  std::vector<QString> rows() {
    std::vector<QString> texts;
    for (int i = 0; i < planner->rowList()->count(); ++i)
      texts.push_back(planner->rowList()->item(i)->text());
    return texts;
  }
  QString dataFile() const { return QString::fromStdString(world.state.appointmentDataFile); }
  // Settings kept as the dialog keeps them, the password in the keyring.
  void configure(int minutes = 0) {
    planner::SyncSettings s;
    s.url = QString::fromStdString(server.root());
    s.user = QStringLiteral("anna");
    s.calendar = QStringLiteral("praxis");
    s.minutes = minutes;
    ASSERT_TRUE(planner::saveSyncSettings(dataFile(), s));
    ASSERT_TRUE(platform::storePassword(s.keyringEntry(), "geheim").ok);
  }
  // A sync from the menu: the settings dialog (when it comes) answered by
  // `onSettings`, the progress box acted on by `onProgress` (nothing: it
  // closes by itself); the report's text.
  QString syncFromMenu(const std::function<void(QWidget*)>& onSettings = {},
                       const std::function<void(QWidget*)>& onProgress = {}) {
    QString report;
    DialogScript user;
    if (onSettings) user.then(planner::kSyncDialog, onSettings);
    user.then(planner::kSyncProgressDialog, [onProgress](QWidget* box) {
      if (onProgress) onProgress(box);
    });
    user.then(planner::kSyncReportDialog, [&report](QWidget* d) {
      report = control<QPlainTextEdit>(d, planner::kIcsReportText)->toPlainText();
      click(d, 1);
    });
    trigger(planner::kCmdSync);
    EXPECT_TRUE(waitUntil([&] { return user.done() && !planner->sync().running(); }));
    EXPECT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    return report;
  }
  std::vector<std::string> phoneEvents() {
    std::vector<std::string> out;
    for (const std::string& line : phone(server, "praxis", {"list"}))
      out.push_back(line.substr(line.find('\t') + 1));
    std::sort(out.begin(), out.end());  // the phone lists by UID
    return out;
  }

  AppWorld world{{2027, 1, 4, 8, 0, 0}};  // Monday 04.01.2027
  QPointer<DIALOGBOXFKT> planner;
  Radicale server;
  SecretService keyring;
  std::string skipReason;
};

TEST_F(PlannerSyncTest, TheItemStandsInTheDateiMenuWithAMnemonicOfItsOwnAndNeedsAFile) {
  open();
  QMenu* datei = planner->menuBar()->actions().front()->menu();
  ASSERT_NE(datei, nullptr);
  std::set<QChar> mnemonics;
  QString sync;
  for (QAction* a : datei->actions()) {
    if (a->isSeparator()) continue;
    const int amp = a->text().indexOf(QLatin1Char('&'));
    ASSERT_GE(amp, 0) << a->text().toStdString();
    EXPECT_TRUE(mnemonics.insert(a->text().at(amp + 1).toLower()).second) << a->text().toStdString();
    if (platform::controlId(a) == planner::kCmdSync) sync = a->text();
  }
  EXPECT_EQ(sync, QStringLiteral("&Synchronisieren…"));
  EXPECT_TRUE(planner->hasCommand(planner::kCmdSyncSettings));
  world.closeFile();
  trigger(planner::kCmdSync);
  ASSERT_EQ(world.responder.count(), 1u);
  EXPECT_EQ(world.responder.requests()[0].text,
            QStringLiteral("Öffnen, oder erstellen Sie erst eine Termindatei"));
}

TEST_F(PlannerSyncTest, TheSettingsDialogReadsInOrderAndNamesEveryControlApart) {
  planner::SyncDialogInput input;
  input.objects = {{851, QStringLiteral("Dr. Berger")}, {852, QStringLiteral("Dr. Graf")}};
  planner::SyncSettingsDialog dialog(nullptr, input);
  dialog.show();
  const std::vector<int> reading = {planner::kSyncUrl,
                                    planner::kSyncUser,
                                    planner::kSyncPassword,
                                    planner::kSyncAllInOne,
                                    planner::kSyncCalendar,
                                    planner::kSyncPerObject,
                                    planner::kSyncObjectCalendar,
                                    planner::kSyncObjectCalendar + 1,
                                    planner::kSyncMinutes,
                                    1,
                                    275};
  std::vector<int> tabbed;
  QWidget* w = platform::control<QWidget>(&dialog, planner::kSyncUrl);
  for (std::size_t i = 0; i < reading.size() && w; ++i, w = w->nextInFocusChain()) {
    // Past what cannot take the focus and the spin box's own line edit.
    while (w && ((w->focusPolicy() & Qt::TabFocus) == 0 || platform::controlId(w) < 0))
      w = w->nextInFocusChain();
    if (w) tabbed.push_back(platform::controlId(w));
  }
  EXPECT_EQ(tabbed, reading);
  std::set<QString> names;
  for (int id : reading) {
    auto* c = platform::control<QWidget>(&dialog, id);
    ASSERT_NE(c, nullptr) << id;
    QString name = c->accessibleName();
    if (name.isEmpty())
      if (auto* b = qobject_cast<QAbstractButton*>(c)) name = b->text();
    EXPECT_FALSE(name.isEmpty()) << id;
    EXPECT_TRUE(names.insert(name).second) << name.toStdString();
  }
  // A URL holding the password is refused in the dialog, which stays open.
  control<QLineEdit>(&dialog, planner::kSyncUrl)->setText(QStringLiteral("https://anna:geheim@server/dav/"));
  control<QLineEdit>(&dialog, planner::kSyncUser)->setText(QStringLiteral("anna"));
  control<QLineEdit>(&dialog, planner::kSyncPassword)->setText(QStringLiteral("geheim"));
  click(&dialog, 1);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(
      control<QLabel>(&dialog, planner::kSyncProblem)->text().contains(QStringLiteral("nicht in die URL")));
  EXPECT_EQ(dialog.result(), 0);
}

TEST_F(PlannerSyncTest, FirstUseAsksForTheSettingsThenSyncsBothWaysAndShowsWhatCameAtOnce) {
  if (!startServers()) GTEST_SKIP() << skipReason;
  world.putAppointment("20270104", "09.00", "Zahnarzt");
  open();
  const std::string settingsBlock = fileText(world.dir / "orbilo.settings");
  const QString root = QString::fromStdString(server.root());
  const QString first = syncFromMenu([&](QWidget* d) {
    EXPECT_FALSE(control<QLabel>(d, planner::kSyncKeyringNote)->text().contains(QStringLiteral("Kein")));
    control<QLineEdit>(d, planner::kSyncUrl)->setText(root);
    control<QLineEdit>(d, planner::kSyncUser)->setText(QStringLiteral("anna"));
    control<QLineEdit>(d, planner::kSyncPassword)->setText(QStringLiteral("geheim"));
    control<QLineEdit>(d, planner::kSyncCalendar)->setText(QStringLiteral("praxis"));
    control<QSpinBox>(d, planner::kSyncMinutes)->setValue(15);
    click(d, 1);
  });
  EXPECT_TRUE(first.contains(QStringLiteral("Abgleich mit %1anna/praxis/").arg(root))) << first.toStdString();
  EXPECT_TRUE(first.contains(QStringLiteral("hochgeladen: „Zahnarzt“ 04.01.2027 09.00–10.00")))
      << first.toStdString();
  EXPECT_EQ(phoneEvents(), std::vector<std::string>{"Zahnarzt\t20270104T0900\t20270104T1000"});

  // The settings are kept for this file, the password only in the keyring.
  const auto kept = planner::loadSyncSettings(dataFile());
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->url, root);
  EXPECT_EQ(kept->minutes, 15);
  EXPECT_FALSE(planner::loadSyncSettings(QString::fromStdString((world.dir / "andere.dt").string())));
  EXPECT_EQ(fileText(world.dir / "orbilo.settings"), settingsBlock);  // the settings block is not theirs
  EXPECT_EQ(filesHolding("geheim"), std::vector<fs::path>{});
  EXPECT_TRUE(platform::findPassword(kept->keyringEntry()).found);

  // The phone adds and the file changes; the next sync asks nothing more.
  phone(server, "praxis", {"add", "telefon-1", "Vom Telefon", "20270104T1400", "20270104T1500"});
  world.putAppointment("20270104", "11.00", "Bank");
  const QString second = syncFromMenu();
  EXPECT_TRUE(second.contains(QStringLiteral("übernommen: „Vom Telefon“"))) << second.toStdString();
  EXPECT_TRUE(second.contains(QStringLiteral("hochgeladen: „Bank“"))) << second.toStdString();
  EXPECT_EQ(rows(), (std::vector<QString>{QStringLiteral("09.00 Zahnarzt"), QStringLiteral("11.00 Bank"),
                                          QStringLiteral("14.00 Vom Telefon")}));
  EXPECT_EQ(world.responder.count(), 0u);

  // The settings again, as kept; the password stays in the keyring unseen.
  DialogScript user;
  user.then(planner::kSyncDialog, [&](QWidget* d) {
    EXPECT_EQ(control<QLineEdit>(d, planner::kSyncUrl)->text(), root);
    EXPECT_EQ(control<QLineEdit>(d, planner::kSyncCalendar)->text(), QStringLiteral("praxis"));
    EXPECT_EQ(control<QLineEdit>(d, planner::kSyncPassword)->text(), QString());
    EXPECT_TRUE(control<QLabel>(d, planner::kSyncKeyringNote)
                    ->text()
                    .contains(QStringLiteral("liegt im Schlüsselbund")));
    click(d, 275);
  });
  trigger(planner::kCmdSyncSettings);
  EXPECT_TRUE(user.done());
  EXPECT_EQ(planner::loadSyncSettings(dataFile()), kept);
}

TEST_F(PlannerSyncTest, OneCalendarPerObjectKeepsEachObjectsAppointmentsInItsOwn) {
  if (!startServers()) GTEST_SKIP() << skipReason;
  planner::SyncSettings s;
  s.url = QString::fromStdString(server.root());
  s.user = QStringLiteral("anna");
  s.perObject = true;
  s.objectCalendars[0] = QStringLiteral("berger");
  s.objectCalendars[1] = QStringLiteral("graf");
  ASSERT_TRUE(planner::saveSyncSettings(dataFile(), s));
  ASSERT_TRUE(platform::storePassword(s.keyringEntry(), "geheim").ok);
  world.putAppointment("20270104", "09.00", "Zahnarzt", appointments::kPriorityNormal, 0, 851);
  world.putAppointment("20270104", "10.00", "Ultraschall", appointments::kPriorityNormal, 0, 852);
  open();
  const QString report = syncFromMenu();
  const QString root = QString::fromStdString(server.root());
  EXPECT_TRUE(report.contains(QStringLiteral("Dr. Berger – Abgleich mit %1anna/berger/").arg(root)))
      << report.toStdString();
  EXPECT_TRUE(report.contains(QStringLiteral("Dr. Graf – Abgleich mit %1anna/graf/").arg(root)))
      << report.toStdString();
  const auto events = [&](const std::string& calendar) {
    std::vector<std::string> out;
    for (const std::string& line : phone(server, calendar, {"list"}))
      out.push_back(line.substr(line.find('\t') + 1));
    return out;
  };
  EXPECT_EQ(events("berger"), std::vector<std::string>{"Zahnarzt\t20270104T0900\t20270104T1000"});
  EXPECT_EQ(events("graf"), std::vector<std::string>{"Ultraschall\t20270104T1000\t20270104T1100"});
}

TEST_F(PlannerSyncTest, CancelledWhileVdirsyncerRunsLeavesTheFileSoundAndTheNextSyncCompletes) {
  if (!startServers()) GTEST_SKIP() << skipReason;
  configure();
  world.putAppointment("20270104", "09.00", "Zahnarzt");
  world.putAppointment("20270105", "10.00", "Frisör");
  open();
  bool cancelledInVdirsyncer = false;
  QTimer watch;
  const QString cancelled = syncFromMenu({}, [&](QWidget* box) {
    // Cancelled as soon as the box says the server's exchange runs.
    QObject::connect(&watch, &QTimer::timeout, box, [&, box] {
      auto* step = platform::control<QLabel>(box, planner::kSyncProgressStep);
      if (step && step->text().contains(QStringLiteral("vdirsyncer")) && !cancelledInVdirsyncer) {
        cancelledInVdirsyncer = vdirsyncerRunning();
        if (cancelledInVdirsyncer) click(box, planner::kSyncProgressCancel);
      }
    });
    watch.start(2);
  });
  watch.stop();
  ASSERT_TRUE(cancelledInVdirsyncer);
  EXPECT_TRUE(cancelled.startsWith(QStringLiteral("Die Synchronisation wurde abgebrochen.")))
      << cancelled.toStdString();
  EXPECT_TRUE(cancelled.contains(QStringLiteral("Abgebrochen."))) << cancelled.toStdString();
  world.closeFile();  // flushed and closed, the file must be whole
  EXPECT_EQ(world.state.engine.probe(world.base).state, store::StoreState::Clean);
  world.reopenFile();

  const QString report = syncFromMenu();
  EXPECT_FALSE(report.contains(QStringLiteral("abgebrochen"))) << report.toStdString();
  EXPECT_TRUE(report.contains(QStringLiteral("0 Konflikte"))) << report.toStdString();
  EXPECT_EQ(phoneEvents(), (std::vector<std::string>{"Frisör\t20270105T1000\t20270105T1100",
                                                     "Zahnarzt\t20270104T0900\t20270104T1000"}));
  EXPECT_EQ(rows(), (std::vector<QString>{QStringLiteral("09.00 Zahnarzt")}));
}

TEST_F(PlannerSyncTest, ThePeriodicSyncKeepsTheWindowAnsweringWaitsForDialogsAndTellsAFailureOnce) {
  if (!startServers()) GTEST_SKIP() << skipReason;
  configure(5);
  world.putAppointment("20270104", "09.00", "Zahnarzt");
  open();
  // Not while a dialog has the window.
  QDialog other(planner);
  other.setWindowModality(Qt::WindowModal);
  other.open();
  EXPECT_FALSE(planner->sync().syncPeriodically());
  other.close();

  // The event loop keeps running a timer while vdirsyncer runs.
  bool answeredWhileVdirsyncerRan = false;
  QTimer beat;
  QObject::connect(&beat, &QTimer::timeout, [&] { answeredWhileVdirsyncerRan |= vdirsyncerRunning(); });
  beat.start(5);
  ASSERT_TRUE(planner->sync().syncPeriodically());
  EXPECT_FALSE(planner->sync().syncPeriodically());  // one at a time
  ASSERT_TRUE(waitUntil([&] { return !planner->sync().running(); }));
  beat.stop();
  EXPECT_TRUE(answeredWhileVdirsyncerRan);
  EXPECT_EQ(world.responder.count(), 0u);  // silent on success
  EXPECT_EQ(phoneEvents(), std::vector<std::string>{"Zahnarzt\t20270104T0900\t20270104T1000"});

  // A server gone is told once, not on every round.
  server.stop();
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(planner->sync().syncPeriodically());
    ASSERT_TRUE(waitUntil([&] { return !planner->sync().running(); }));
  }
  ASSERT_EQ(world.responder.count(), 1u);
  EXPECT_TRUE(world.responder.requests()[0].text.startsWith(
      QStringLiteral("Die regelmäßige Synchronisation ist gescheitert:")))
      << world.responder.requests()[0].text.toStdString();
  world.closeFile();
  EXPECT_EQ(world.state.engine.probe(world.base).state, store::StoreState::Clean);
}

TEST_F(PlannerSyncTest, WithoutAKeyringTheDialogSaysSoAndThePasswordIsKeptNowhere) {
  if (!startServers(false)) GTEST_SKIP() << skipReason;
  world.putAppointment("20270104", "09.00", "Zahnarzt");
  open();
  QString note;
  bool passwordOpen = true;
  DialogScript user;
  user.then(planner::kSyncDialog, [&](QWidget* d) {
    note = control<QLabel>(d, planner::kSyncKeyringNote)->text();
    auto* password = control<QLineEdit>(d, planner::kSyncPassword);
    passwordOpen = password->isEnabled();
    password->setText(QStringLiteral("unvergesslich"));  // what a user could not even type
    control<QLineEdit>(d, planner::kSyncUrl)->setText(QString::fromStdString(server.root()));
    control<QLineEdit>(d, planner::kSyncUser)->setText(QStringLiteral("anna"));
    control<QLineEdit>(d, planner::kSyncCalendar)->setText(QStringLiteral("praxis"));
    click(d, 1);
  });
  trigger(planner::kCmdSync);
  ASSERT_TRUE(waitUntil([&] { return user.done() && QApplication::activeModalWidget() == nullptr; }));
  EXPECT_TRUE(note.startsWith(QStringLiteral("Kein Schlüsselbund"))) << note.toStdString();
  EXPECT_TRUE(note.contains(QStringLiteral("nicht aufbewahren"))) << note.toStdString();
  EXPECT_FALSE(passwordOpen);
  EXPECT_FALSE(planner->sync().running());
  ASSERT_EQ(world.responder.count(), 1u);
  EXPECT_TRUE(world.responder.requests()[0].text.startsWith(QStringLiteral("Kein Schlüsselbund")));
  EXPECT_EQ(filesHolding("unvergesslich"), std::vector<fs::path>{});
}

}  // namespace
}  // namespace orbilo::testing
