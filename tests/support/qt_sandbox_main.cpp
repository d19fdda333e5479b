#include <QApplication>
#include <gtest/gtest.h>

#include "sandbox.h"

int main(int argc, char** argv) {
  orbilo::testing::enterSandbox();  // before QApplication reads the environment
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
