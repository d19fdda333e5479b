// The day planner window: what it shows at the start, the date field and its
// buttons, the needs-checks, delete, the option marks, the object box, and
// how closing ends the program. Message boxes are scripted throughout.

#include "appointments/planner/planner_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <map>

#include "appointments/planner/planner_commands.h"
#include "appointments/planner/planner_ids.h"
#include "appointments/planner/planner_menu.h"
#include "appointments/planner/planner_messages.h"
#include "appointments/planner/row_layout.h"
#include "appstate/window_messages.h"
#include "platform/qt/control_id.h"
#include "records/appointments/appointment_store.h"
#include "records/settings/settings_block.h"
#include "tests/support/app_world.h"

namespace orbilo::testing {
namespace {

using planner::DIALOGBOXFKT;

// The menu item of a graphic width of 2 to 8 characters, and its option flag.
constexpr int widthCommand(int characters) { return planner::kCmdWidth2 + characters - 2; }
// The flags take consecutive bits in the same order as the menu items, so width 5 is kFlagWidth2
// shifted left by 3, just as its command is kCmdWidth2 + 3.
constexpr std::uint32_t widthFlag(int characters) { return shell::kFlagWidth2 << (characters - 2); }

// Stands for the hidden main window: counts the destroy messages it gets.
class MainWindowProbe final : public QObject {
 public:
  // Stays 0 until a posted destroy message is actually delivered, which lets a test tell posting
  // from sending.
  int destroys = 0;

 protected:
  // Returning true marks the destroy message as handled; everything else goes the normal way
  // through QObject.
  bool event(QEvent* e) override {
    if (e->type() == shell::kDestroyEvent) {
      ++destroys;
      return true;
    }
    return QObject::event(e);
  }
};

// Fixture for one planner over a new appointment file. It opens no window by itself: a test first
// writes the records it needs and then calls open(), so the planner's first fill already finds
// them.
class PlannerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The planner's end is reported to this object, so it has to be in place before a test closes
    // or quits the window.
    world.state.mainWindow = &mainProbe;
    world.openNewFile();
    world.state.fileTitle = "TERMINE";
  }
  // A window that closed and was already deleted has set the QPointer to null, and deleting null
  // does nothing. A window still there goes here, before the world whose state it uses.
  void TearDown() override { delete planner.data(); }

  DIALOGBOXFKT& open() {
    planner = new DIALOGBOXFKT(world.state);
    return *planner;
  }
  QString shown(int id) { return platform::control<QLabel>(planner.data(), id)->text(); }
  // QAbstractButton::click() does nothing on a disabled button, so a test that goes through here
  // also needs the command to be enabled. The same holds for trigger() and a disabled action.
  void click(int id) { platform::control<QPushButton>(planner.data(), id)->click(); }
  void trigger(int id) { planner::menuAction(*planner->menuBar(), id)->trigger(); }
  // Sends the focus-out event straight to the field, so its check runs before this returns and no
  // window has to be shown or hold the real focus.
  void leaveDateField() {
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(planner->dateField(), &out);
  }
  std::vector<QString> listTexts() {
    std::vector<QString> texts;
    texts.reserve(static_cast<std::size_t>(planner->rowList()->count()));
    for (int i = 0; i < planner->rowList()->count(); ++i)
      texts.push_back(planner->rowList()->item(i)->text());
    return texts;
  }
  // Names object 851 besides setting the time division; tests that need rows use both, and their
  // appointments are written for 851.
  void withDivisionAndObject() {
    world.setDivision();
    world.nameObject(851, "Dr. Berger");
  }

  AppWorld world;  // today: Monday 31.12.2001
  MainWindowProbe mainProbe;
  // Follows the window without owning it and turns null when the window is deleted. It shares its
  // name with the namespace, but lookup before :: passes over variables, so planner::kToday still
  // means the namespace.
  QPointer<DIALOGBOXFKT> planner;
};

// Checks the first fill and the three places in the program state through which other code finds
// the open planner.
TEST_F(PlannerWindow, StartsOnTodayWithItsFactsAndTitle) {
  withDivisionAndObject();
  world.putAppointment("20011231", "09.00", "Zahnarzt", 160, 0, 851);
  DIALOGBOXFKT& p = open();
  EXPECT_EQ(p.dateText(), QStringLiteral("31.12.2001"));
  EXPECT_EQ(shown(planner::kWeekdayName), QStringLiteral("Montag"));
  // ISO 8601 would put this Monday in week 1 of 2002. The planner is expected to count it as week
  // 53 of the old year, with week 1 showing for 04.01.2002.
  EXPECT_EQ(shown(planner::kWeekNumber), QStringLiteral("53"));
  // 2001 is no leap year, so its last day is number 365.
  EXPECT_EQ(shown(planner::kDayOfYear), QStringLiteral("365"));
  EXPECT_EQ(p.windowTitle(), QStringLiteral("Orbilo Classic 3.0 Terminplaner [TERMINE]"));
  EXPECT_EQ(p.currentObject(), 851);
  EXPECT_EQ(listTexts(), std::vector<QString>{QStringLiteral("09.00 Zahnarzt")});
  EXPECT_EQ(world.state.planner, &p);
  EXPECT_EQ(world.state.plannerWindow.data(), &p);
  EXPECT_EQ(world.state.plannerMenu.data(), p.menuBar());
}

// A file handed over by a second start opens as from "Termindatei": an
// existing one at once, a missing one only after Ja, and nothing while a
// modal window is open.
TEST_F(PlannerWindow, AFileHandedOverOpensAsFromTheFileDialog) {
  world.openNewAddressFile();
  DIALOGBOXFKT& p = open();
  const std::filesystem::path other = world.dir / "andere";
  // The store is created from a base name without ending, while openNamedFile gets the name with
  // ".dt"; the title afterwards is the bare "andere".
  ASSERT_EQ(appointments::createAppointmentStore(world.state.engine, other.string()), 1);
  EXPECT_TRUE(planner::openNamedFile(p, QString::fromStdString(other.string() + ".dt")));
  EXPECT_EQ(world.state.fileTitle, "andere");
  EXPECT_EQ(world.responder.count(), 0u);

  const QString missing = QString::fromStdString((world.dir / "neu.dt").string());
  // Answers are queued before the call, because the box is asked and answered while openNamedFile
  // runs. No must leave both the open file and the directory as they were.
  world.responder.queueAnswer(platform::kIdNo);
  EXPECT_FALSE(planner::openNamedFile(p, missing));
  EXPECT_EQ(world.state.fileTitle, "andere");
  EXPECT_FALSE(std::filesystem::exists(world.dir / "neu.dt"));
  ASSERT_EQ(world.responder.count(), 1u);
  EXPECT_TRUE(world.responder.requests()[0].text.contains(QStringLiteral("Soll Orbilo sie neu anlegen?")));

  world.responder.clear();
  // A child of the planner on the stack, so it is gone before TearDown deletes its parent. Its
  // title matters: the refusal has to name the window that is in the way.
  QDialog modal(&p);
  modal.setWindowTitle(QStringLiteral("Termineingabe"));
  modal.setModal(true);
  modal.show();
  // This asks for the first file, which exists and is not the one now open, so a switch would show
  // in the title.
  EXPECT_FALSE(planner::openNamedFile(p, QString::fromStdString(world.base + ".dt")));
  EXPECT_EQ(world.state.fileTitle, "andere") << "nothing switched under the open window";
  ASSERT_EQ(world.responder.count(), 1u);
  EXPECT_TRUE(world.responder.requests()[0].text.contains(QStringLiteral("„Termineingabe“")))
      << world.responder.requests()[0].text.toStdString();
}

TEST_F(PlannerWindow, ButtonsMoveTheDateAndRefillTheRows) {
  withDivisionAndObject();
  world.putAppointment("20020104", "10.00", "Inventur", 160, 0, 851);
  DIALOGBOXFKT& p = open();
  // Seven days on from 28.12.2001 is 04.01.2002, so one click crosses both the month and the year,
  // and the week number starts again at 1.
  p.showDate(QStringLiteral("28.12.2001"));
  click(planner::kWeekForward);
  EXPECT_EQ(p.dateText(), QStringLiteral("04.01.2002"));
  EXPECT_EQ(shown(planner::kWeekNumber), QStringLiteral("1"));
  EXPECT_EQ(shown(planner::kWeekdayName), QStringLiteral("Freitag"));
  EXPECT_EQ(listTexts(), std::vector<QString>{QStringLiteral("10.00 Inventur")});
  // Four single days back from 04.01.2002 lead over the year's end to 31.12.2001. The only
  // appointment is on the 4th, so the list must come out empty, not keep the old row.
  click(planner::kDayBack);
  click(planner::kDayBack);
  click(planner::kDayBack);
  click(planner::kDayBack);
  EXPECT_EQ(p.dateText(), QStringLiteral("31.12.2001"));
  EXPECT_TRUE(listTexts().empty());
  // The clock stands at 31.12.2001, the day already shown, so this checks that Today is harmless
  // when there is nothing to move.
  click(planner::kToday);
  EXPECT_EQ(p.dateText(), QStringLiteral("31.12.2001"));
  EXPECT_EQ(world.responder.count(), 0u);
}

// Two dates that do not exist are treated differently: 30.02. is refused with a message, while
// 31.04. is accepted and carried over to 01.05.
TEST_F(PlannerWindow, DateFieldRefusesAnImpossibleDateAndNormalisesThe31stOfApril) {
  withDivisionAndObject();
  world.putAppointment("20020501", "09.00", "Maifeiertag", 160, 0, 851);
  DIALOGBOXFKT& p = open();
  p.dateField()->setText(QStringLiteral("30.02.2002"));
  leaveDateField();
  EXPECT_EQ(world.responder.countText(planner::kBadDateMessage), 1u);
  // The refused text is cleared. Leaving the field again then passes silently, otherwise the user
  // would meet the same box on every attempt to go elsewhere.
  EXPECT_TRUE(p.dateField()->text().isEmpty());
  leaveDateField();
  EXPECT_EQ(world.responder.count(), 1u) << "an empty field is not asked about again";

  p.dateField()->setText(QStringLiteral("31.04.2002"));
  leaveDateField();
  EXPECT_EQ(p.dateText(), QStringLiteral("01.05.2002")) << "the field shows the day it is";
  // Field, stored date, weekday and rows must all agree on the carried-over day; the appointment
  // on 01.05. proves that the rows were read for it and not for the typed text.
  EXPECT_EQ(p.plannerDate(), "01.05.2002");
  EXPECT_TRUE(shown(planner::kWeekdayName).startsWith(QStringLiteral("Mittwoch")));
  EXPECT_EQ(listTexts(), std::vector<QString>{QStringLiteral("09.00 Maifeiertag")});
  EXPECT_EQ(world.responder.count(), 1u);
}

// Calls dateChanged() directly, with no focus event, as after a change of the field made by other
// code.
TEST_F(PlannerWindow, DateChangedMessageRereadsTheField) {
  withDivisionAndObject();
  DIALOGBOXFKT& p = open();
  p.dateField()->setText(QStringLiteral("24.12.2001"));
  p.dateChanged();
  EXPECT_EQ(p.plannerDate(), "24.12.2001");
  // 24.12. lies seven days before the last day of the year: 365 - 7 = 358.
  EXPECT_EQ(shown(planner::kDayOfYear), QStringLiteral("358"));
  p.dateField()->setText(QStringLiteral("00.12.2001"));
  p.dateChanged();
  EXPECT_EQ(world.responder.countText(planner::kBadDateMessage), 1u);
  // After a refusal the field and the planner's date differ on purpose: the field is empty, while
  // plannerDate() still names the day the rows were built for.
  EXPECT_TRUE(p.dateText().isEmpty());
  EXPECT_EQ(p.plannerDate(), "24.12.2001") << "the rows keep their day";
}

// Each view command is a switch: it closes its own view when that is open, and otherwise opens it
// and closes whichever other view was there.
TEST_F(PlannerWindow, ViewCommandsKeepOneViewOpenAndTheOverviewShowsFreshRows) {
  withDivisionAndObject();
  DIALOGBOXFKT& p = open();
  const shell::AppState& s = world.state;
  using Open = std::vector<bool>;  // month calendar, year calendar, overview
  // Reads the three pointers anew on each call, so one comparison shows both that the wanted view
  // is open and that the others are closed.
  const auto open = [&s] {
    return Open{!s.monthCalendarWindow.isNull(), !s.yearCalendarWindow.isNull(), !s.overviewWindow.isNull()};
  };
  ASSERT_TRUE(p.runCommand(planner::kCmdMonthCalendar));
  EXPECT_EQ(open(), (Open{true, false, false}));
  ASSERT_TRUE(p.runCommand(planner::kCmdYearCalendar));
  EXPECT_EQ(open(), (Open{false, true, false}));
  // Written straight to the store, past the planner, so the row can appear only if the overview
  // command itself refills the list.
  world.putAppointment("20011231", "09.00", "Zahnarzt", 160, 0, 851);  // not in the rows yet
  ASSERT_TRUE(p.runCommand(planner::kCmdOverview));
  EXPECT_EQ(open(), (Open{false, false, true}));
  EXPECT_EQ(listTexts(), std::vector<QString>{QStringLiteral("09.00 Zahnarzt")});
  ASSERT_TRUE(p.runCommand(planner::kCmdOverviewMenu));
  EXPECT_EQ(open(), (Open{false, false, false})) << "the menu item is the button";
  ASSERT_TRUE(p.runCommand(planner::kCmdOverviewMenu));
  ASSERT_TRUE(p.runCommand(planner::kCmdMonthCalendar));
  EXPECT_EQ(open(), (Open{true, false, false}));
  ASSERT_TRUE(p.runCommand(planner::kCmdMonthCalendar));
  EXPECT_EQ(open(), (Open{false, false, false}));
}

// One row of the table: what the world holds, which conditions are asked for as a bit mask, and
// the message expected.
struct NeedsCase {
  const char* name;
  bool file, division, object;
  unsigned needs;
  const QString* message;  // nullptr: the check passes
};

TEST(PlannerNeeds, EachCheckGivesItsMessage) {
  // In each failing case exactly one of the conditions asked for is missing, so the expected
  // message does not hang on the order of the checks. The last case has no division but does not
  // ask for one, and must pass.
  const NeedsCase cases[] = {
      {"no file", false, false, false, planner::kNeedsFile, &planner::kNeedFileMessage},
      {"no division", true, false, false, planner::kNeedsFile | planner::kNeedsDivision,
       &planner::kNeedDivisionMessage},
      {"no object", true, true, false, planner::kNeedsFile | planner::kNeedsDivision | planner::kNeedsObject,
       &planner::kNeedObjectMessage},
      {"all there", true, true, true, planner::kNeedsFile | planner::kNeedsDivision | planner::kNeedsObject,
       nullptr},
      {"object only asked", true, false, true, planner::kNeedsObject, nullptr},
  };
  for (const NeedsCase& c : cases) {
    // A new world for each case, so that no file, division, object or recorded box carries over
    // from the case before.
    AppWorld world;
    if (c.file) world.openNewFile();
    if (c.division) world.setDivision();
    if (c.object) world.nameObject(853, "Raum 3");
    auto* p = new DIALOGBOXFKT(world.state);
    EXPECT_EQ(p->checkNeeds(c.needs), c.message == nullptr) << c.name;
    if (c.message) {
      ASSERT_EQ(world.responder.count(), 1u) << c.name;
      EXPECT_EQ(world.responder.requests()[0].text, *c.message) << c.name;
      EXPECT_EQ(world.responder.requests()[0].style, platform::kStyleExclamation) << c.name;
      EXPECT_TRUE(world.responder.requests()[0].caption.isEmpty()) << c.name;
    } else {
      EXPECT_EQ(world.responder.count(), 0u) << c.name;
    }
    // The object is current even in the case without a division; choosing it does not depend on
    // one.
    if (c.object) {
      EXPECT_EQ(p->currentObject(), 853) << c.name;
    }
    // Deleted by hand inside the loop, because the window works on the state of this round's
    // world, which ends with the round.
    delete p;
  }
}

// The checks run ahead of commands that act on the selected row, so they must not refill the list
// or move the focus on the way.
TEST_F(PlannerWindow, NeedsChecksLeaveTheSelectionAndTheFocusedRowAlone) {
  withDivisionAndObject();
  world.putAppointment("20011231", "09.00", "Zahnarzt", 160, 0, 851);
  world.putAppointment("20011231", "10.00", "Labor", 160, 0, 851);
  DIALOGBOXFKT& p = open();
  // Row 1 rather than 0, so that a list quietly reset to its first row would be noticed.
  p.rowList()->setCurrentRow(1);
  ASSERT_TRUE(p.checkNeeds(planner::kNeedsFile | planner::kNeedsDivision | planner::kNeedsObject));
  EXPECT_EQ(p.focusedRow(), 1);
  EXPECT_EQ(p.selectedRows(), std::vector<int>{1});
}

TEST_F(PlannerWindow, DoubleClickWithoutDateSaysSo) {
  withDivisionAndObject();
  DIALOGBOXFKT& p = open();
  // Clearing by code sends no focus-out event, so nothing has been said about the empty field yet.
  // Leaving an empty field is silent, but opening a row needs a day and therefore reports it.
  p.dateField()->clear();
  p.rowActivated();
  EXPECT_EQ(world.responder.countText(planner::kBadDateMessage), 1u);
}

// Compares in both directions: a control without a command must be disabled, and one with a
// command must be enabled.
TEST_F(PlannerWindow, EveryButtonWithoutACommandIsDisabled) {
  DIALOGBOXFKT& p = open();
  for (QPushButton* b : p.findChildren<QPushButton*>()) {
    const int id = platform::controlId(b);
    EXPECT_EQ(b->isEnabled(), p.hasCommand(id)) << "button " << id;
  }
  for (QAction* a : p.menuBar()->findChildren<QAction*>()) {
    const int id = platform::controlId(a);
    // Only actions with a positive control id stand for a command and can be compared.
    if (id > 0) {
      EXPECT_EQ(a->isEnabled(), p.hasCommand(id)) << "menu item " << id;
    }
  }
  // An id without a command is reported as false, with no need for the caller to ask hasCommand()
  // first.
  EXPECT_FALSE(p.runCommand(4711));
}

// Four entries make two rows: the appointment, its note and the fixed appointment all share 09.00,
// and 11.00 stands alone. Deleting the first row must therefore tell apart what lies on the same
// slot.
class PlannerDelete : public PlannerWindow {
 protected:
  void SetUp() override {
    PlannerWindow::SetUp();
    withDivisionAndObject();
    world.putAppointment("20011231", "09.00", "Zahnarzt Dr. Kühn", 160, 0, 851);
    // The last argument makes this a note, stored under the appointment's key with an "N" after
    // it.
    world.putAppointment("20011231", "09.00", "Röntgenbild", 170, 0, 851, true);
    world.putAppointment("20011231", "11.00", "Mittagstisch", 160, 0, 851);
    world.putFixed({851, 0x01, "20011201", "20020131", 1, 2, 2}, "Teamrunde");
    open();
    // A fatal failure in SetUp skips the test body, so no delete runs on rows that came out
    // differently.
    ASSERT_EQ(listTexts().size(), 2u);
    planner->rowList()->item(0)->setSelected(true);  // 09.00
  }
};

TEST_F(PlannerDelete, YesRemovesAppointmentAndNoteButKeepsTheFixedAppointment) {
  world.responder.queueAnswer(platform::kIdYes);
  click(planner::kCmdDelete);
  ASSERT_EQ(world.responder.count(), 1u);
  EXPECT_EQ(world.responder.requests()[0].text, planner::kDeleteQuestion);
  EXPECT_EQ(world.responder.requests()[0].caption, planner::kDeleteCaption);
  EXPECT_EQ(world.responder.requests()[0].style, platform::kStyleQuestionDefaultNo);
  // The key is date, object in four digits and label: 20011231, 0851, 09.00. The record must be
  // gone from the store, not only from the list.
  EXPECT_FALSE(world
                   .read("200112310851"
                         "09.00")
                   .has_value());
  EXPECT_FALSE(world
                   .read("200112310851"
                         "09.00N")
                   .has_value());
  EXPECT_TRUE(world
                  .read("200112310851"
                        "11.00")
                  .has_value());
  // The 09.00 row stays because the fixed appointment is kept under its own rule; with the
  // appointment gone, its text moves up into the row.
  EXPECT_EQ(listTexts(),
            (std::vector<QString>{QStringLiteral("09.00 Teamrunde"), QStringLiteral("11.00 Mittagstisch")}));
}

TEST_F(PlannerDelete, NoKeepsEverything) {
  world.responder.queueAnswer(platform::kIdNo);
  click(planner::kCmdDelete);
  EXPECT_TRUE(world
                  .read("200112310851"
                        "09.00")
                  .has_value());
  EXPECT_TRUE(world
                  .read("200112310851"
                        "09.00N")
                  .has_value());
}

TEST_F(PlannerDelete, NothingSelectedAsksNothing) {
  // SetUp selected the 09.00 row, so the selection has to be cleared first. Without one, delete
  // ends before its question.
  planner->rowList()->clearSelection();
  click(planner::kCmdDelete);
  EXPECT_EQ(world.responder.count(), 0u);
  EXPECT_TRUE(world
                  .read("200112310851"
                        "09.00")
                  .has_value());
}

// Terminobjekte and Zeiteinteilung come back to the object and day shown,
// with rows built afresh for them, so delete acts on what is on screen. Both
// objects hold 10.00, so a delete for the wrong object would hit a record.
class PlannerAfterDialogs : public PlannerWindow {
 protected:
  void SetUp() override {
    PlannerWindow::SetUp();
    withDivisionAndObject();
    world.nameObject(852, "Raum");
    world.putAppointment("20011231", "10.00", "Zahnarzt", 160, 0, 851);
    world.putAppointment("20011231", "10.00", "Raum reinigen", 160, 0, 852);
    open();
  }
  // Clicks `button` of the next modal dialog once the command has it up.
  static void answerDialog(int button) {
    // Must be called before the command: the modal dialog runs its own event loop inside
    // runCommand(), and the timer fires there. If no modal dialog is up, nothing is clicked.
    QTimer::singleShot(0, [button] {
      if (QWidget* dialog = QApplication::activeModalWidget())
        platform::control<QPushButton>(dialog, button)->click();
    });
  }
  void deleteFirstRow() {
    // Clears first so that row 0 alone is selected, and queues Ja before the click, because the
    // question is asked while click() runs.
    planner->rowList()->clearSelection();
    planner->rowList()->item(0)->setSelected(true);
    world.responder.queueAnswer(platform::kIdYes);
    click(planner::kCmdDelete);
  }
};

TEST_F(PlannerAfterDialogs, ObjectNamesKeepTheChosenObjectAndItsRows) {
  // Both ways out of the dialog must give the same result, whether the names were saved or not.
  for (const int button : {250, 275}) {  // Sichern, Zurück
    // Index 1 is object 852. The second object is used because a planner that fell back to the
    // first one would go unnoticed with index 0.
    planner->objectBox()->setCurrentIndex(1);
    answerDialog(button);
    ASSERT_TRUE(planner->runCommand(planner::kCmdObjects));
    EXPECT_EQ(planner->currentObject(), 852) << button;
    EXPECT_EQ(planner->objectBox()->currentText(), QStringLiteral("Raum")) << button;
    EXPECT_EQ(listTexts(), std::vector<QString>{QStringLiteral("10.00 Raum reinigen")}) << button;
    // The table in the program state is checked as well as the list on screen, since the two must
    // describe the same rows.
    EXPECT_EQ(world.state.plannerRows[0].rowText, "Raum reinigen") << button;
  }
  // Both objects have a record at 10.00, so only the object part of the key, 0852 against 0851,
  // decides which one goes.
  deleteFirstRow();
  EXPECT_FALSE(world
                   .read("200112310852"
                         "10.00")
                   .has_value());
  EXPECT_TRUE(world
                  .read("200112310851"
                        "10.00")
                  .has_value())
      << "the other object's appointment was never shown";
}

// The box stays on its first object, 851, so after the dialog the delete must take that object's
// 10.00 and leave 852's alone.
TEST_F(PlannerAfterDialogs, TimeDivisionOkRefillsTheRows) {
  answerDialog(250);
  ASSERT_TRUE(planner->runCommand(planner::kCmdTimeDivision));
  EXPECT_EQ(listTexts(), std::vector<QString>{QStringLiteral("10.00 Zahnarzt")});
  ASSERT_EQ(world.state.plannerRowCount, 1);
  EXPECT_EQ(world.state.plannerRows[0].rowLabel, "10.00");
  deleteFirstRow();
  EXPECT_FALSE(world
                   .read("200112310851"
                         "10.00")
                   .has_value());
  EXPECT_TRUE(world
                  .read("200112310852"
                        "10.00")
                  .has_value());
}

// Rows that no longer belong to the object and day shown are refilled, not
// acted on: the selection the user made on them is gone with them.
TEST_F(PlannerAfterDialogs, DeleteRefusesRowsBuiltForSomethingElse) {
  // Each case makes the rows stale in another way: the table behind them, the object, or the day
  // no longer fits what the list was built from.
  const struct {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"table reset elsewhere", [this] { world.state.resetPlannerRows(20); }},
      {"box moved without a refill",
       [this] {
         // Blocking the box's signals keeps the planner from hearing of the new index, so the rows
         // still belong to 851 while the box shows 852.
         const QSignalBlocker quiet(planner->objectBox());
         planner->objectBox()->setCurrentIndex(1);
       }},
      // Last: the day it takes stays the planner's.
      {"date typed, field not left", [this] { planner->dateField()->setText(QStringLiteral("01.01.2002")); }},
  };
  for (const auto& c : cases) {
    // Undoes the moved box of an earlier round. refillRows() is still called, because setting an
    // index that is already current emits no signal.
    planner->objectBox()->setCurrentIndex(0);
    planner->refillRows();
    planner->rowList()->item(0)->setSelected(true);
    c.change();
    // Cleared after the change, so the count below covers the delete click alone.
    world.responder.clear();
    click(planner::kCmdDelete);
    EXPECT_EQ(world.responder.count(), 0u) << c.name << ": nothing asked";
    EXPECT_TRUE(world
                    .read("200112310851"
                          "10.00")
                    .has_value())
        << c.name;
    // Checked for both objects, as a delete that went by the box instead of the rows would hit
    // 852's record.
    EXPECT_TRUE(world
                    .read("200112310852"
                          "10.00")
                    .has_value())
        << c.name;
    EXPECT_TRUE(planner->selectedRows().empty()) << c.name;
    // The refusal must leave the list and the table in step again, so that the next selection
    // points at the right entry.
    EXPECT_EQ(planner->rowList()->count(), world.state.plannerRowCount) << c.name;
  }
  EXPECT_EQ(planner->plannerDate(), "01.01.2002") << "the typed day was taken";
}

TEST_F(PlannerWindow, OptionPairsAndTheWidthGroupKeepTheirMarks) {
  DIALOGBOXFKT& p = open();
  using namespace planner;
  // Sets the marks from the settings block. The triggers below flip or replace marks, so they need
  // this known start.
  p.applyOptionMarks();  // a new settings block: every slot, width 7, alarms and search off
  EXPECT_TRUE(p.isChecked(kCmdAlarmOff));
  EXPECT_FALSE(p.isChecked(kCmdAlarmOn));
  EXPECT_TRUE(p.isChecked(kCmdSearchOff));
  EXPECT_TRUE(p.isChecked(kCmdAllSlots));
  EXPECT_TRUE(p.isChecked(widthCommand(7)));
  EXPECT_EQ(world.state.overviewSectionWidth, 7);

  // Triggering the unmarked item of a pair marks it, and triggering the marked one flips the pair.
  // So On, On, Off gives on, off, on, and exactly one of the two is marked after every step.
  trigger(kCmdAlarmOn);
  EXPECT_TRUE(p.isChecked(kCmdAlarmOn));
  EXPECT_FALSE(p.isChecked(kCmdAlarmOff));
  trigger(kCmdAlarmOn);
  EXPECT_FALSE(p.isChecked(kCmdAlarmOn));
  EXPECT_TRUE(p.isChecked(kCmdAlarmOff));
  trigger(kCmdAlarmOff);
  EXPECT_TRUE(p.isChecked(kCmdAlarmOn));
  EXPECT_FALSE(p.isChecked(kCmdAlarmOff));
  trigger(kCmdSearchOff);
  EXPECT_TRUE(p.isChecked(kCmdSearchOn));
  EXPECT_FALSE(p.isChecked(kCmdSearchOff));

  trigger(widthCommand(5));
  // Goes through the whole group, because choosing 5 must also take the mark from 7.
  for (int id = kCmdWidth2; id <= kCmdWidth8; ++id) EXPECT_EQ(p.isChecked(id), id == widthCommand(5)) << id;
  EXPECT_EQ(world.state.overviewSectionWidth, 5);
  // Compared as a whole and not bit by bit, so a width 7 flag left standing beside width 5 would
  // fail here.
  EXPECT_EQ(world.state.optionFlags,
            shell::kFlagAlarmOn | widthFlag(5) | shell::kFlagAllSlots | shell::kFlagSearchMissed);
  // Reads the block back before comparing, so the flags seen are the saved ones and not just those
  // in memory.
  ASSERT_EQ(world.state.settings().readSettingsBlock(), 1);
  EXPECT_EQ(world.state.settings().block().optionFlags(), world.state.optionFlags)
      << "a width is saved at once";
}

TEST_F(PlannerWindow, AllSlotsMarkRefillsTheRows) {
  withDivisionAndObject();
  world.putAppointment("20011231", "09.00", "Zahnarzt", 160, 0, 851);
  DIALOGBOXFKT& p = open();
  // applyOptionMarks() has not been called here, so the mark is still off and the list shows just
  // the slot that holds an appointment.
  ASSERT_FALSE(p.isChecked(planner::kCmdAllSlots));
  EXPECT_EQ(p.rowList()->count(), 1);
  trigger(planner::kCmdAllSlots);
  // The mark brings in the empty slots of the time division too, 11 rows instead of 1, and taking
  // it away brings back the single row.
  EXPECT_EQ(p.rowList()->count(), 11);
  trigger(planner::kCmdAllSlots);
  EXPECT_EQ(p.rowList()->count(), 1);
}

TEST_F(PlannerWindow, ObjectBoxListsNamesInObjectOrderAndTheLowerCodeWinsATie) {
  world.setDivision();
  // Named out of order on purpose: 853, 852, 855. The box must list them by code, neither by the
  // order of entry nor merged where two names are equal.
  world.nameObject(853, "Raum");
  world.nameObject(852, "Dr. Berger");
  world.nameObject(855, "Raum");
  world.putAppointment("20011231", "08.00", "Raum reinigen", 160, 0, 853);
  DIALOGBOXFKT& p = open();
  QComboBox* box = p.objectBox();
  ASSERT_EQ(box->count(), 3);
  EXPECT_EQ(box->itemText(0), QStringLiteral("Dr. Berger"));
  EXPECT_EQ(box->itemText(1), QStringLiteral("Raum"));
  EXPECT_EQ(box->itemText(2), QStringLiteral("Raum"));
  EXPECT_EQ(p.currentObject(), 852);
  EXPECT_TRUE(listTexts().empty());
  // Index 2 is the entry of 855, but the object is found through its name, and the search for
  // "Raum" meets 853 first. The rows must follow that same result.
  box->setCurrentIndex(2);
  EXPECT_EQ(p.currentObject(), 853) << "two objects of one name: the lower code";
  EXPECT_EQ(listTexts(), std::vector<QString>{QStringLiteral("08.00 Raum reinigen")});
}

// Closing goes in steps: the state forgets the planner and the flags are saved during close(), the
// destroy message follows when posted events are delivered, and the window itself is deleted last.
TEST_F(PlannerWindow, ClosingSavesTheMarksForgetsThePlannerAndEndsTheProgram) {
  DIALOGBOXFKT& p = open();
  p.applyOptionMarks();
  trigger(planner::kCmdAlarmOn);
  EXPECT_TRUE(p.close());
  EXPECT_EQ(world.state.planner, nullptr);
  EXPECT_TRUE(world.state.plannerWindow.isNull());
  EXPECT_EQ(world.state.optionFlags & shell::kFlagAlarmOn, shell::kFlagAlarmOn);
  ASSERT_EQ(world.state.settings().readSettingsBlock(), 1);
  EXPECT_EQ(world.state.settings().block().optionFlags() & shell::kFlagAlarmOn, shell::kFlagAlarmOn);
  EXPECT_EQ(mainProbe.destroys, 0) << "the destroy message is posted, not sent";
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(mainProbe.destroys, 1);
  // Deferred deletes have to be asked for by type, since with no event loop running a plain
  // sendPostedEvents() leaves them queued. From here on the reference p is dead and only the
  // QPointer may be used.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(planner.isNull()) << "the window goes with its close";
}

// The menu item must report the end exactly once, as a second destroy message would count as 2.
TEST_F(PlannerWindow, QuitMenuItemEndsLikeClose) {
  open();
  trigger(planner::kCmdQuit);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(mainProbe.destroys, 1);
}

// The letter after '&' in a text, lower case; 0 when there is none.
QChar mnemonicOf(const QString& text) {
  // For "&Heute" this gives 'h'. An '&' at the very end has no letter after it and counts as none.
  const qsizetype at = text.indexOf(QLatin1Char('&'));
  return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toLower() : QChar();
}

TEST_F(PlannerWindow, NoTwoControlsShareAnAltKey) {
  DIALOGBOXFKT& p = open();
  std::map<QChar, QString> owners;
  // emplace() leaves an existing entry alone, so the first owner of a letter is kept and the
  // failure can name both texts.
  auto claim = [&owners](const QString& text) {
    const QChar key = mnemonicOf(text);
    if (key.isNull()) return;
    const auto [it, fresh] = owners.emplace(key, text);
    EXPECT_TRUE(fresh) << "Alt+" << QString(key).toStdString() << ": " << it->second.toStdString() << " and "
                       << text.toStdString();
  };
  // Only the titles in the menu bar are claimed. Items inside a menu answer to their letter only
  // while that menu is open, so they may use it again.
  for (QAction* menu : p.menuBar()->actions()) claim(menu->text());
  for (QPushButton* b : p.findChildren<QPushButton*>()) claim(b->text());
  for (QLabel* l : p.findChildren<QLabel*>()) claim(l->text());
  // Guards against a test that passes because it found no texts or no '&' in them.
  EXPECT_GE(owners.size(), 10u);
}

TEST_F(PlannerWindow, APaintedRowStaysInsideItsRectangle) {
  withDivisionAndObject();
  // A hundred wide letters are far longer than the row's 320 pixels, so the text has to be
  // shortened or clipped.
  world.putAppointment("20011231", "Thema", std::string(100, 'W'), 0, 0, 851);
  DIALOGBOXFKT& p = open();
  ASSERT_EQ(p.rowList()->count(), 1);
  QImage image(420, 60, QImage::Format_RGB32);  // room to the right to catch an overrun
  image.fill(Qt::white);
  QPainter painter(&image);
  QStyleOptionViewItem option;
  option.initFrom(p.rowList());
  // The row covers x 0 to 319 and y 20 to 39 of the image, which leaves 20 lines above and below
  // and 100 columns to the right.
  option.rect = QRect(0, 20, 320, 20);
  option.font = p.rowList()->font();
  option.fontMetrics = QFontMetrics(option.font);
  // A selection or focus frame would bring in colours of its own and disturb the count of blue
  // pixels.
  option.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
  const QModelIndex index = p.rowList()->model()->index(0, 0);
  p.rowList()->itemDelegate()->paint(&painter, option, index);
  painter.end();

  int blue = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (!option.rect.contains(x, y)) {
        // Stops at the first stray pixel, because 420 * 60 - 320 * 20 = 18800 pixels lie outside
        // the row and each could fail on its own.
        ASSERT_EQ(c, QColor(Qt::white)) << "painted outside its row at " << x << "," << y;
      } else if (c.blue() > 150 && c.red() < 100) {
        // Little red and much blue excludes both the white ground and black text, leaving the
        // strokes drawn in blue.
        ++blue;
      }
    }
  }
  EXPECT_GT(blue, 50) << "the topic is drawn blue";
}

TEST(RowLayout, LongTextIsElidedInsideTheRowAndTextsShareOneColumn) {
  const QFont font(QStringLiteral("DejaVu Sans"), 10);
  const QFontMetrics metrics(font);
  // The row starts at y 40, so a layout that forgot the row's own position would fail the
  // containment checks below.
  const QRect item(0, 40, 300, planner::rowHeight(metrics));
  const QString longText(200, QLatin1Char('x'));

  const planner::RowLayout longRow =
      planner::layoutRow(metrics, item, 160, longText, planner::RowIndent::TimeLabel);
  EXPECT_TRUE(longRow.text.endsWith(QChar(0x2026))) << longRow.text.toStdString();
  // The shortened text is measured again with the same metrics, so the ellipsis itself has to fit
  // in as well.
  EXPECT_LE(metrics.horizontalAdvance(longRow.text), longRow.textRect.width());
  EXPECT_LE(longRow.textRect.right(), item.right());
  EXPECT_TRUE(item.contains(longRow.bitmapRect));
  EXPECT_GE(metrics.horizontalAdvance(QStringLiteral("Thema")), 0);
  EXPECT_GE(longRow.labelRect.width(), metrics.horizontalAdvance(QStringLiteral("Thema")));

  const planner::RowLayout empty =
      planner::layoutRow(metrics, item, 0, QString(), planner::RowIndent::TimeLabel);
  const planner::RowLayout birthday =
      planner::layoutRow(metrics, item, 3, QStringLiteral("Berger"), planner::RowIndent::TimeLabel);
  EXPECT_TRUE(empty.bitmapRect.isEmpty());
  EXPECT_TRUE(birthday.labelRect.isEmpty()) << "birthdays show no label";
  // A row without a bitmap and one without a label still start their text where the full row does:
  // the room for both is kept even when it is unused.
  EXPECT_EQ(empty.textRect.left(), longRow.textRect.left());
  EXPECT_EQ(birthday.textRect.left(), longRow.textRect.left());
  EXPECT_EQ(birthday.text, QStringLiteral("Berger"));

  // With RowIndent::One the room for the label is dropped, so the text begins further left than in
  // the planner's rows.
  const planner::RowLayout fixedList =
      planner::layoutRow(metrics, item, 5, QStringLiteral("x"), planner::RowIndent::One);
  EXPECT_LT(fixedList.textRect.left(), longRow.textRect.left());
  EXPECT_TRUE(fixedList.labelRect.isEmpty());
}

}  // namespace
}  // namespace orbilo::testing
