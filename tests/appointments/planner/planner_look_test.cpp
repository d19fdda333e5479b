// The day planner's look and keyboard: what stands beside the date, the
// week-number option, the menu's shortcuts, the tab order, and that every
// dialog it opens is modal to the planner only.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "appointments/planner/planner_ids.h"
#include "appointments/planner/planner_menu.h"
#include "appointments/planner/planner_window.h"
#include "appstate/week_rule_option.h"
#include "appstate/window_messages.h"
#include "platform/qt/control_id.h"
#include "tests/support/app_world.h"

namespace orbilo::testing {
namespace {

using planner::DIALOGBOXFKT;

// Counts the destroy messages the hidden main window would get.
class MainWindowProbe final : public QObject {
 public:
  // A posted message counts only once the event queue has been run, so tests call sendPostedEvents
  // before they read this.
  int destroys = 0;

 protected:
  // Only the destroy message is swallowed and counted; other events keep QObject's own handling,
  // such as deferred deletes and timers.
  bool event(QEvent* e) override {
    if (e->type() != shell::kDestroyEvent) return QObject::event(e);
    ++destroys;
    return true;
  }
};

// Reads in binary mode, so no line end is translated and two results compare byte for byte. A file
// that cannot be opened gives an empty string.
std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// SetUp prepares a file, a time division and one named object but no planner; a test calls open()
// itself, after adding the records it wants to see.
class PlannerLook : public ::testing::Test {
 protected:
  void SetUp() override {
    world.state.mainWindow = &probe;
    world.openNewFile();
    world.setDivision();
    world.nameObject(851, "Dr. Berger");
  }
  // Runs before the members are destroyed, so the planner goes while the world it was built on
  // still exists. If the window has already deleted itself the QPointer is null and the delete
  // does nothing.
  void TearDown() override { delete planner.data(); }

  // The pointer is simply replaced, so a test that opens a second planner deletes or closes the
  // first one beforehand. The reference is valid only as long as that planner lives.
  DIALOGBOXFKT& open() {
    planner = new DIALOGBOXFKT(world.state);
    return *planner;
  }
  QLabel* label(int id) { return platform::control<QLabel>(planner.data(), id); }
  void trigger(int id) { planner::menuAction(*planner->menuBar(), id)->trigger(); }

  AppWorld world;  // today: Monday 31.12.2001
  MainWindowProbe probe;
  QPointer<DIALOGBOXFKT> planner;
};

TEST_F(PlannerLook, HolidayStandsBesideTheWeekday) {
  DIALOGBOXFKT& p = open();
  // 24.12.2026 is the plain case: without a holiday the weekday stands alone, with no comma.
  // Himmelfahrt moves with Easter: 5 April 2026 plus 39 days is 14 May.
  const struct {
    const char* date;
    const char* caption;
  } cases[] = {
      {"25.12.2026", "Freitag, 1. Weihnachtsfeiertag"},
      {"24.12.2026", "Donnerstag"},
      {"14.05.2026", "Donnerstag, Christi Himmelfahrt"},
      {"01.05.2008", "Donnerstag, Maifeiertag"},  // also Himmelfahrt: the first entry names it
      {"03.10.1980", "Freitag, Tag d. d. Einheit"},
      {"18.11.1998", "Mittwoch, Buss- und Bettag"},
  };
  for (const auto& c : cases) {
    p.showDate(QString::fromLatin1(c.date));
    EXPECT_EQ(label(planner::kWeekdayName)->text(), QString::fromLatin1(c.caption)) << c.date;
  }
}

TEST_F(PlannerLook, WeekNumberAndDayStayInPlaceWhateverTheCaption) {
  DIALOGBOXFKT& p = open();
  p.show();
  // Plain weekdays alternate with long holiday captions, so a label that were pushed along by the
  // caption would show a different position.
  const char* dates[] = {"24.12.2026", "25.12.2026", "14.05.2026", "16.05.2026", "31.12.2012"};
  std::optional<QPoint> week;
  std::optional<QPoint> day;
  for (const char* date : dates) {
    p.showDate(QString::fromLatin1(date));
    // New label texts only mark the layout as outdated; activating it here applies the change
    // before the positions are measured.
    p.layout()->activate();
    const QPoint weekAt = label(planner::kWeekNumber)->mapTo(&p, QPoint());
    const QPoint dayAt = label(planner::kDayOfYear)->mapTo(&p, QPoint());
    // The first date sets the reference for both labels; the later dates are compared with it.
    if (!week) week = weekAt, day = dayAt;
    EXPECT_EQ(weekAt, *week) << date;
    EXPECT_EQ(dayAt, *day) << date;
    QLabel* caption = label(planner::kWeekdayName);
    // The caption must also have room for its whole text, otherwise the labels could keep their
    // places merely because the caption is cut off.
    EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(caption->text())) << date;
  }
}

TEST_F(PlannerLook, IsoWeekOptionIsStoredInTheProfileAndShownAtOnce) {
  DIALOGBOXFKT& p = open();
  ASSERT_FALSE(p.isChecked(planner::kCmdIsoWeeks));
  // 1 January 2024 is a Monday and 31 December is day 366, so 52 full weeks lie before it and it
  // is in week 53. By ISO it belongs to week 1 of 2025, because the Thursday of its week is 2
  // January.
  p.showDate(QStringLiteral("31.12.2024"));
  EXPECT_EQ(label(planner::kWeekNumber)->text(), "53");
  const std::string settingsBefore = fileBytes(world.dir / "orbilo.settings");
  trigger(planner::kCmdIsoWeeks);
  EXPECT_EQ(label(planner::kWeekNumber)->text(), "1");
  EXPECT_EQ(world.state.weekRule, calendar::WeekRule::Iso8601);
  EXPECT_EQ(shell::readWeekRule(world.platform.profile()), calendar::WeekRule::Iso8601);
  EXPECT_EQ(fileBytes(world.dir / "orbilo.settings"), settingsBefore) << "the settings block stays as it was";
  // This is a Sunday whose week has its Thursday on 31.12.2026, so ISO counts it as week 53 of
  // 2026.
  p.showDate(QStringLiteral("03.01.2027"));
  EXPECT_EQ(label(planner::kWeekNumber)->text(), "53");

  // Deleted rather than closed, so the mark in the next planner does not depend on a close having
  // happened.
  delete planner.data();
  EXPECT_TRUE(open().isChecked(planner::kCmdIsoWeeks)) << "the next planner starts with the choice";
  EXPECT_EQ(label(planner::kWeekNumber)->text(), "1") << "Monday 31.12.2001 is in ISO week 1 of 2002";
  trigger(planner::kCmdIsoWeeks);
  EXPECT_EQ(shell::readWeekRule(world.platform.profile()), calendar::WeekRule::FirstJanuary);
  EXPECT_EQ(label(planner::kWeekNumber)->text(), "53");
}

TEST_F(PlannerLook, MenuShowsItsShortcutsAndCtrlQEnds) {
  DIALOGBOXFKT& p = open();
  const struct {
    int id;
    QKeySequence keys;
  } expected[] = {
      {planner::kCmdQuit, QKeySequence(Qt::CTRL | Qt::Key_Q)},
      {planner::kCmdOpenFile, QKeySequence(Qt::CTRL | Qt::Key_O)},
      {planner::kCmdHelp, QKeySequence(Qt::Key_F1)},
  };
  for (const auto& e : expected)
    EXPECT_EQ(planner::menuAction(*p.menuBar(), e.id)->shortcut(), e.keys) << e.id;
  // Qt treats a key sequence shared by two enabled actions as ambiguous and triggers neither, so a
  // duplicate would silently disable both.
  QSet<QKeySequence> seen;
  for (QAction* action : p.menuBar()->findChildren<QAction*>()) {
    // Actions without a shortcut all have the same empty sequence and would be reported as
    // duplicates.
    if (action->shortcut().isEmpty()) continue;
    EXPECT_FALSE(seen.contains(action->shortcut())) << action->shortcut().toString().toStdString();
    seen.insert(action->shortcut());
  }

  p.show();
  p.activateWindow();
  // Shortcuts work only in the active window, and activation arrives asynchronously, so the key
  // press has to wait for it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
  QTest::keyClick(&p, Qt::Key_Q, Qt::ControlModifier);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(probe.destroys, 1) << "Ctrl+Q ends the program as Beenden does";
}

TEST_F(PlannerLook, TabGoesFromEingabeToLoeschen) {
  DIALOGBOXFKT& p = open();
  const auto button = [&p](int id) { return platform::control<QPushButton>(&p, id); };
  // Follows the focus chain past widgets that Tab does not stop at. The chain is a ring, so for a
  // starting widget that takes Tab the walk ends at that widget at the latest.
  auto nextFocus = [](QWidget* w) {
    QWidget* next = w->nextInFocusChain();
    while (!(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    return next;
  };
  EXPECT_EQ(nextFocus(p.rowList()), button(planner::kCmdEntry));
  EXPECT_EQ(nextFocus(button(planner::kCmdEntry)), button(planner::kCmdDelete));
  EXPECT_EQ(nextFocus(p.dateField()), button(planner::kYearBack)) << "the date's buttons follow the date";
}

// Every dialog the planner opens blocks the planner only (the alarm list,
// a window of its own, stays usable meanwhile) and keeps its size; so does
// the alarm dialog that the entry opens.
TEST_F(PlannerLook, EveryDialogIsModalToThePlannerOnly) {
  world.putAppointment("20011231", "09.00", "Zahnarzt", 160, 0, 851);
  DIALOGBOXFKT& p = open();
  p.show();
  struct Seen {
    Qt::WindowModality modality;
    bool fixedSize;
  };
  // Filled from the timer by object name, because runCommand does not return while its dialog is
  // up; the checks follow once all the commands are through.
  std::map<QString, Seen> seen;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&seen] {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!modal || !modal->isVisible()) return;
    const QString name = modal->objectName();
    // Equal minimum and maximum sizes are how a fixed-size window shows itself.
    seen[name] = {modal->windowModality(), modal->minimumSize() == modal->maximumSize()};
    // The entry dialog is met twice. The first time it stays open and its alarm button is clicked;
    // the alarm dialog is then on top, is recorded and dismissed, and on a later tick the entry
    // dialog is dismissed too.
    if (name == QLatin1String("TERMINEINGABE") && !seen.count(QStringLiteral("ALARM"))) {
      // "Alarm" opens a dialog of its own; clicked from a timer of its own,
      // since this one does not fire again while its slot runs.
      QTimer::singleShot(0, modal, [modal] {
        platform::control<QLineEdit>(modal, 858)->setText(QStringLiteral("Zahnarzt"));
        platform::control<QPushButton>(modal, 804)->click();
      });
      return;
    }
    modal->done(QDialog::Rejected);
  });
  poll.start(5);
  for (int id : {planner::kCmdInfo, planner::kCmdOpenFile, planner::kCmdObjects, planner::kCmdTimeDivision,
                 planner::kCmdColours, planner::kCmdEntry}) {
    if (id == planner::kCmdEntry) {
      p.rowList()->setCurrentRow(0);  // the entry's alarm needs a slot row: 09.00
      ASSERT_EQ(world.state.plannerRows[0].rowLabel, "09.00");
    }
    ASSERT_TRUE(p.runCommand(id)) << id;
  }
  // Seven names for six commands: ALARM has no command in the loop above and is reached only
  // through TERMINEINGABE.
  for (const char* name :
       {"INFO", "OPENFILE", "TERMINBOXEN", "ZEITRAUM", "PALETTEDLG", "TERMINEINGABE", "ALARM"}) {
    const auto it = seen.find(QString::fromLatin1(name));
    ASSERT_NE(it, seen.end()) << name << " was not opened";
    EXPECT_EQ(it->second.modality, Qt::WindowModal) << name;
    EXPECT_TRUE(it->second.fixedSize) << name << " can be resized";
  }
}

TEST_F(PlannerLook, WindowComesBackWhereItWasLeft) {
  DIALOGBOXFKT& first = open();
  const QRect place(QPoint(30, 20), first.minimumSizeHint() + QSize(20, 10));
  first.setGeometry(place);
  first.close();  // ends the planner, which remembers its place
  EXPECT_EQ(world.platform.profile().readString("Orbilo", "Fenster"),
            QStringLiteral("30,20,%1,%2").arg(place.width()).arg(place.height()));

  EXPECT_EQ(open().geometry(), place);
  delete planner.data();

  // A place off every screen, a broken one or none at all: the top left of
  // the free area, where the calendars below the planner have the most room.
  const QPoint topLeft = QGuiApplication::primaryScreen()->availableGeometry().topLeft();
  for (const char* stored : {"-5000,-5000,700,520", "40,50,siebenhundert,520", "40,50,10,10", ""}) {
    ASSERT_TRUE(world.platform.profile().write("Orbilo", "Fenster", stored));
    DIALOGBOXFKT& p = open();
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    EXPECT_EQ(p.frameGeometry().topLeft(), topLeft) << stored;
    EXPECT_TRUE(p.testAttribute(Qt::WA_Moved)) << stored << ": the window manager would choose the place";
    EXPECT_GE(p.width(), p.minimumSizeHint().width()) << stored;
    delete planner.data();
  }
}

}  // namespace
}  // namespace orbilo::testing
