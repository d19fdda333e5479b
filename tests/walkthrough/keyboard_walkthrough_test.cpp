// Every dialog of the planner by keyboard alone: opened through the menu's
// mnemonics or its shortcut, its main action used by its own mnemonic, and
// closed with Esc; the views opened and closed by their shortcuts, a day
// picked in the month calendar with the arrows and Enter.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "appointments/planner/planner_window.h"
#include "calendar/calendar_day.h"
#include "store/access/message_sink.h"
#include "store/engine/store_engine.h"
#include "tests/support/dialog_script.h"
#include "tests/support/sandbox.h"
#include "tests/walkthrough/program_run.h"
#include "tools/orbilo-demo/demo_files.h"
#include "views/calendars/month_calendar.h"
#include "views/calendars/paint_canvas.h"
#include "views/calendars/year_calendar.h"

namespace orbilo::testing {
namespace {

// Alt + the menu's letter, then the item's letter in the menu that opens.
void chooseFromMenu(QWidget* planner, char menu, char item) {
  QTest::keyClick(planner, menu, Qt::AltModifier);
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr) << "Alt+" << menu << " opens no menu";
  QTest::keyClick(popup, item);
}

void press(QWidget* dialog, char mnemonic) { QTest::keyClick(dialog, mnemonic, Qt::AltModifier); }

TEST(KeyboardOnly, EveryDialogOpensWorksAndClosesByKeys) {
  const std::filesystem::path dir = freshDirectory("keyboard");
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.string())));
  calendar::ManualClock clock({2024, 3, 6, 8, 15, 0});  // a Wednesday of the demo fortnight
  {
    store::StoreEngine engine;
    store::RecordingSink sink;
    ASSERT_TRUE(demo::createDemoFiles(engine, sink, ".", clock).ok());
  }
  ProgramRun run(clock, dir, "demo.dt");
  ASSERT_TRUE(run.planner);
  run.planner->show();
  run.planner->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(run.planner));

  struct Step {
    const char* dialog;
    char menu, item;  // 0: the shortcut below
    QKeyCombination shortcut;
    std::function<void(QWidget*)> use;  // the main action, by keys
  };
  const auto escape = [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); };
  const auto then = [escape](auto first) {
    return [first, escape](QWidget* d) {
      first(d);
      if (d->isVisible()) escape(d);
    };
  };
  const Step steps[] = {
      {"TERMINBOXEN", 'T', 'T', {}, [](QWidget* d) { press(d, 'S'); }},          // Sichern
      {"ZEITRAUM", 'T', 'Z', {}, [](QWidget* d) { press(d, 'O'); }},             // OK
      {"FESTE_TERMINE", 'T', 'F', {}, then([](QWidget* d) { press(d, 'C'); })},  // Check
      {"ADRESSENDB", 'T', 'A', {}, then([](QWidget* d) { press(d, 'C'); })},     // Suche
      {"STEUERDATEI", 'D', 'A', {}, escape},
      {"INFO", 'H', 'I', {}, escape},
      {"FEIERTAGE", 'A', 'F', {}, escape},
      {"PALETTEDLG", 'A', 'R', {}, escape},
      {"OPENFILE", 0, 0, Qt::CTRL | Qt::Key_O, escape},
      {"DRUCK1", 0, 0, Qt::CTRL | Qt::Key_P, escape},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.dialog);
    run.planner->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == run.planner.data(); }, 5000));
    DialogScript user;
    bool used = false;
    user.then(step.dialog, [&](QWidget* d) {
      used = true;
      step.use(d);
    });
    if (step.menu != 0)
      chooseFromMenu(run.planner, step.menu, step.item);
    else
      QTest::keyClick(run.planner, step.shortcut.key(), step.shortcut.keyboardModifiers());
    ASSERT_TRUE(QTest::qWaitFor([&] { return user.done(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 5000));
    EXPECT_TRUE(used);
  }
  EXPECT_EQ(run.state.slotCount, 11) << "OK in the time division kept the division";

  // The entry by Enter on an empty row, saved by Alt+S.
  std::string label;
  for (int r = 1; r < run.state.plannerRowCount && label.empty(); ++r)
    if (run.state.plannerRows[r].rowText.empty() && run.state.plannerRows[r].rowLabel.size() == 5)
      label = run.state.plannerRows[r].rowLabel;
  ASSERT_FALSE(label.empty()) << "the demo day has a free slot";
  run.selectRow(label);
  run.planner->rowList()->setFocus();
  DialogScript user;
  user.then("TERMINEINGABE", [](QWidget* d) {
    control<QLineEdit>(d, 858)->setText(QStringLiteral("Rückruf Labor"));
    press(d, 'S');
  });
  QTest::keyClick(run.planner->rowList(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return user.done(); }, 5000));
  const int row = run.selectRow(label);
  ASSERT_GE(row, 0);
  EXPECT_EQ(run.state.plannerRows[row].rowText,
            "R\xfc"
            "ckruf Labor");

  // The views by their shortcuts, each closed by its shortcut again; a day
  // picked in the month and in the year calendar with the arrows and Enter.
  const auto shown = [](const char* name) -> QWidget* {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->objectName() == QLatin1String(name)) return w;
    return nullptr;
  };
  const struct {
    Qt::Key key;
    const char* view;
  } views[] = {{Qt::Key_M, "MONATSKALENDER"}, {Qt::Key_J, "JAHRESKALENDER"}, {Qt::Key_G, "GRAFIK"}};
  const auto toggle = [&run](Qt::Key key) {
    run.planner->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == run.planner.data(); }, 5000));
    QTest::keyClick(run.planner, key, Qt::ControlModifier);
  };
  for (const auto& v : views) {
    SCOPED_TRACE(v.view);
    if (shown(v.view)) toggle(v.key);  // open from the start
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(v.view) == nullptr; }, 5000));
    toggle(v.key);
    QWidget* view = shown(v.view);
    ASSERT_NE(view, nullptr);
    if (auto* month = dynamic_cast<views::MONATSKALENDER*>(view)) {
      QTest::keyClick(month->canvas(), Qt::Key_Right);
      QTest::keyClick(month->canvas(), Qt::Key_Return);
      EXPECT_EQ(run.planner->dateText(), QStringLiteral("07.03.2024"));
    }
    if (auto* year = dynamic_cast<views::JAHRESKALENDER*>(view)) {
      const calendar::CalendarDay below = year->keyboardDay().plusMonths(1);
      QTest::keyClick(year->canvas(), Qt::Key_Down);
      QTest::keyClick(year->canvas(), Qt::Key_Return);
      EXPECT_EQ(run.planner->dateText().toStdString(), below.dateText());
    }
    toggle(v.key);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(v.view) == nullptr; }, 5000));
  }
}

}  // namespace
}  // namespace orbilo::testing
