#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "tests/support/sandbox.h"

int main(int argc, char** argv) {
  // Before QApplication reads the environment. Listing the tests needs no
  // sandbox, but still no display; Qt's notes about the build's environment
  // (no XDG_RUNTIME_DIR) would only stand in the build's output.
  if (orbilo::testing::isListingTests(argc, argv)) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  } else {
    orbilo::testing::enterSandbox();
  }
  // QApplication takes the locale from LC_ALL/LANG (setlocale and QLocale),
  // as in the program.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
