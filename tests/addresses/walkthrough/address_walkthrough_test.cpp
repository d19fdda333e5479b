// A new user's address book, end to end in one program run and the next:
// three people with birthdays go in, one of them has a birthday today and
// shows in the planner, a search finds two, the mail-merge export writes all
// three, one is deleted, and after a restart the other two are there.
//
// Modal dialogs run their own event loop; the script acts on each dialog
// once it is the active modal window, as a user would, so nothing blocks.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "addresses/book/address_book_dialog.h"
#include "addresses/control/export_dialog.h"
#include "appointments/planner/planner_ids.h"
#include "appointments/planner/planner_window.h"
#include "appstate/app_state.h"
#include "calendar/date_clock.h"
#include "platform/qt/control_id.h"
#include "platform/qt/message_box.h"
#include "platform/qt/platform_services.h"
#include "shell/app/main_window.h"
#include "shell/app/startup.h"
#include "tests/support/dialog_script.h"
#include "tests/support/sandbox.h"

namespace orbilo::testing {
namespace {

using namespace orbilo::addresses;

class ProgramRun {
 public:
  ProgramRun(calendar::Clock& clock, const std::filesystem::path& dir) : state(clock, platform), main(state) {
    platform.messageBoxes().setResponder(&answers);
    shell::StartupOptions options;
    options.programPath = (dir / "bin" / "orbilo").string();
    options.infoBox = [](QWidget*) {};
    started = shell::startProgram(state, main, options);
    QCoreApplication::sendPostedEvents();
    planner = dynamic_cast<planner::DIALOGBOXFKT*>(state.planner);
  }
  ~ProgramRun() {
    if (planner) planner->close();
    QCoreApplication::sendPostedEvents();
    shell::endOfRun(state);
    platform.messageBoxes().setResponder(nullptr);
  }
  [[nodiscard]] int birthdayRows() const {
    int n = 0;
    for (int r = 0; r < state.plannerRowCount; ++r) n += state.plannerRows[r].rowKind == shell::kRowBirthday;
    return n;
  }

  platform::PlatformServices platform;
  platform::ScriptedResponder answers;
  shell::AppState state;
  shell::MainWindow main;
  bool started = false;
  QPointer<planner::DIALOGBOXFKT> planner;
};

void enter(QWidget* book, const char* name, const char* birthday, const char* matchcode) {
  control<QLineEdit>(book, kIdName)->setText(QString::fromUtf8(name));
  control<QLineEdit>(book, kIdBirthday)->setText(QString::fromUtf8(birthday));
  control<QComboBox>(book, kIdMatchcode)->setEditText(QString::fromUtf8(matchcode));
  click(book, 250);
}

QStringList namesByBrowsing(QWidget* book) {
  QStringList names;
  click(book, kIdFirst);
  while (!names.contains(control<QLineEdit>(book, kIdName)->text())) {
    names << control<QLineEdit>(book, kIdName)->text();
    click(book, kIdNext);
  }
  return names;
}

TEST(NewUser, KeepsAddressesSeesABirthdayExportsAndFindsThemAfterARestart) {
  const std::filesystem::path dir = freshDirectory("addresses");
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.string())));
  calendar::ManualClock clock({2026, 3, 7, 9, 0, 0});
  {
    ProgramRun run(clock, dir);
    ASSERT_TRUE(run.started && run.planner);
    EXPECT_FALSE(std::filesystem::exists(dir / "adressen.dt")) << "nothing is made before a file is named";

    DialogScript user;
    user.then("OPENFILE", [](QWidget* d) {
      control<QLineEdit>(d, 103)->setText(QStringLiteral("praxis"));
      click(d, 1);
    });
    run.answers.queueAnswer(platform::kIdYes);  // a new appointment file
    run.answers.queueAnswer(platform::kIdYes);  // and the address file beside it
    ASSERT_TRUE(run.planner->runCommand(planner::kCmdOpenFile));
    ASSERT_TRUE(std::filesystem::exists(dir / "adressen.dt")) << "made beside the first file";
    run.answers.clear();
    user.then("ZEITRAUM", [](QWidget* d) { click(d, 250); });
    ASSERT_TRUE(run.planner->runCommand(planner::kCmdTimeDivision));
    run.planner->refillRows();
    EXPECT_EQ(run.birthdayRows(), 0);

    user.then("ADRESSENDB", [&user](QWidget* book) {
      enter(book, "Berger, Anna", "07.03.1961", "Kunde");
      enter(book, "Meier, Jörg", "12.08.1975", "Kunde");
      enter(book, "Zander, Eva", "01.01.1990", "Familie");
      EXPECT_EQ(control<QComboBox>(book, kIdMatchcode)->count(), 2);

      control<QComboBox>(book, kIdMatchcode)->setEditText(QStringLiteral("Kunde"));
      click(book, kIdByMatchcode);
      click(book, kIdSearch);
      EXPECT_EQ(control<QListWidget>(book, kIdResults)->count(), 2);

      user.then("STEUERDATEI", [](QWidget* exporter) {
        click(exporter, kIdExportWord);
        EXPECT_EQ(control<QComboBox>(exporter, kIdCheckList)->count(), 4);
        click(exporter, 275);
      });
      click(book, kIdExportDialog);

      click(book, kIdByName);
      click(book, kIdFirst);
      click(book, kIdNext);
      EXPECT_EQ(control<QLineEdit>(book, kIdName)->text(), QStringLiteral("Meier, Jörg"));
      click(book, kIdDelete);  // the scripted answer below says Ja
      click(book, 275);
    });
    run.answers.queueAnswer(platform::kIdYes);
    ASSERT_TRUE(run.planner->runCommand(planner::kCmdAddresses));
    EXPECT_TRUE(user.done());
    EXPECT_EQ(run.birthdayRows(), 1) << "Anna Berger's birthday is today";
    EXPECT_EQ(run.answers.count(), 1u) << "only the delete question";

    std::ifstream in(dir / "adressen.txt", std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(
        file.rfind("Name;Strasse;Ort;Matchcode;Geburtstag;Telefon1;Telefon2;BTX;Telefax\r\n\"Zander, Eva\"",
                   0),
        0u)
        << "in the matchcode order the book had chosen: " << file;
  }
  {
    ProgramRun again(clock, dir);
    ASSERT_TRUE(again.started && again.planner);
    ASSERT_GT(again.state.addressStore, 0) << "the address file opens again";
    DialogScript user;
    QStringList names;
    user.then("ADRESSENDB", [&names](QWidget* book) {
      names = namesByBrowsing(book);
      click(book, 275);
    });
    // The first run's end told the application to quit, which leaves every
    // later event loop ending at once; a main loop run here takes that back.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    ASSERT_TRUE(again.planner->runCommand(planner::kCmdAddresses));
    EXPECT_TRUE(user.done());
    EXPECT_EQ(names, QStringList({"Berger, Anna", "Zander, Eva"}));
  }
}

}  // namespace
}  // namespace orbilo::testing
