#include <gtest/gtest.h>

#include <clocale>

#include "tests/support/sandbox.h"

int main(int argc, char** argv) {
  // The locale of the environment, as the programs take it (QApplication does
  // the same in the Qt main), so the German runs see German number formats.
  std::setlocale(LC_ALL, "");
  if (!orbilo::testing::isListingTests(argc, argv)) orbilo::testing::enterSandbox();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
