// The Info box: its two texts, and every way out ends it with result 1.

#include "appstate/info_box.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "platform/qt/control_id.h"

namespace orbilo::testing {
namespace {

TEST(InfoBox, ShowsNameAndVersionAndEndsWithOneWhicheverWayItIsClosed) {
  const std::function<void(shell::INFO&)> ways[] = {
      [](shell::INFO& box) { platform::control<QPushButton>(&box, 1)->click(); },
      [](shell::INFO& box) { box.reject(); },  // Escape
      [](shell::INFO& box) { box.close(); },   // the window's close button
  };
  for (const auto& way : ways) {
    shell::INFO box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Info"));
    EXPECT_EQ(platform::control<QLabel>(&box, 100)->text(), QStringLiteral("Orbilo Classic"));
    EXPECT_EQ(platform::control<QLabel>(&box, 101)->text(), QStringLiteral("Version 3.0"));
    QTimer::singleShot(0, &box, [&box, &way] { way(box); });
    EXPECT_EQ(box.exec(), 1);
  }
}

}  // namespace
}  // namespace orbilo::testing
