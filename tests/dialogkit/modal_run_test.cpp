// When a window-modal dialog or a message box closes, the keyboard goes back
// to its owner, not to another window of the program nor to none.
#include "dialogkit/modal_run.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/qt/message_box.h"

namespace orbilo::dialogkit {
namespace {

// Closes the modal widget that is up once the loop runs, as a user would.
void closeTheModalWidgetSoon() {
  QTimer::singleShot(0, [] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    if (auto* box = qobject_cast<QMessageBox*>(modal))
      box->buttons().front()->click();
    else
      static_cast<QDialog*>(modal)->accept();
  });
}

TEST(ModalRun, TheOwnerHasTheKeyboardBackWhenTheDialogOrTheBoxCloses) {
  const struct {
    const char* what;
    std::function<void(QWidget& owner)> run;
  } cases[] = {
      {"window-modal dialog",
       [](QWidget& owner) {
         QDialog entry(&owner);
         entry.setObjectName(QStringLiteral("TERMINEINGABE"));
         (void)runWindowModal(entry);
       }},
      {"message box",
       [](QWidget& owner) {
         platform::MessageBoxes boxes;
         (void)boxes.messageBox(&owner, QStringLiteral("Text überschreiben?"), {}, platform::kStyleQuestion);
       }},
  };
  for (const auto& c : cases) {
    QWidget planner;
    planner.setObjectName(QStringLiteral("TERMINPLANER"));
    planner.resize(300, 200);
    planner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&planner));
    QWidget calendar(&planner, Qt::Window);  // the month calendar beside the planner
    calendar.resize(300, 200);
    calendar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&calendar));
    planner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&planner));
    closeTheModalWidgetSoon();
    c.run(planner);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&planner, 1000)) << c.what;
  }
}

}  // namespace
}  // namespace orbilo::dialogkit
