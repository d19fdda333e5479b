/*
 * Runs real dialogs through exec() under a ModalDialogs and checks both the answers and the
 * failures it raises. The failure cases wrap a whole block in EXPECT_NONFATAL_FAILURE, which wants
 * exactly one nonfatal failure with the given text; the destructor runs inside the block, so a
 * second report from it would fail the test too.
 */
#include "tests/support/modal_dialogs.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>

namespace orbilo::testing {
namespace {

// A window-modal dialog as the program runs one (dialogkit::runWindowModal).
int runNamed(const char* name) {
  QDialog dialog;
  dialog.setObjectName(QString::fromLatin1(name));
  return dialog.exec();
}

TEST(ModalDialogs, AnswersTheDialogsInTheirOrderNestedOnesToo) {
  ModalDialogs dialogs;
  int inner = -1;
  dialogs.then("OUTER", [&](QWidget* outer) {
    dialogs.then("INNER", [](QWidget* d) { static_cast<QDialog*>(d)->accept(); });
    inner = runNamed("INNER");
    // No event loop runs between the return of the inner exec() and this call, so no poll meets
    // OUTER a second time.
    static_cast<QDialog*>(outer)->reject();
  });
  EXPECT_EQ(runNamed("OUTER"), QDialog::Rejected);
  EXPECT_EQ(inner, QDialog::Accepted);
  EXPECT_TRUE(dialogs.done());
  dialogs.finish();
}

TEST(ModalDialogs, FailsInsteadOfHanging) {
  EXPECT_NONFATAL_FAILURE(
      {
        ModalDialogs dialogs;
        EXPECT_EQ(runNamed("SURPRISE"), QDialog::Rejected);
      },
      "unexpected dialog SURPRISE");
  EXPECT_NONFATAL_FAILURE(
      {
        ModalDialogs dialogs(std::chrono::milliseconds(50));
        dialogs.then("STUCK", [](QWidget*) {});  // an answer that closes nothing
        EXPECT_EQ(runNamed("STUCK"), QDialog::Rejected);
      },
      "STUCK still open after its answer");
  EXPECT_NONFATAL_FAILURE(
      {
        ModalDialogs dialogs;
        dialogs.then("ALARM", [](QWidget*) {});
        dialogs.finish();
      },
      "dialog ALARM never appeared");
}

TEST(ModalDialogs, FailsForAWindowLeftOpenButNotForOneOpenBefore) {
  QWidget before;
  before.setObjectName("BEFORE");
  before.show();
  // BEFORE was visible when the block's ModalDialogs was made and must not be counted; LEFT is
  // deleted by its own close, which finish() triggers.
  EXPECT_NONFATAL_FAILURE(
      {
        ModalDialogs dialogs;
        auto* left = new QWidget;
        left->setAttribute(Qt::WA_DeleteOnClose);
        left->setObjectName("LEFT");
        left->show();
        dialogs.finish();
      },
      "window LEFT left open");
  EXPECT_TRUE(before.isVisible());
}

}  // namespace
}  // namespace orbilo::testing
