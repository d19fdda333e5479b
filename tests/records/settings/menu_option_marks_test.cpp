/*
 * Runs the option flags through a real QMenu: MenuOptionMarks sits between Settings and the menu's
 * actions, so applying has to check actual actions and saving has to read them back. The actions
 * need their control ids before that, because items are looked up by number. The memory host
 * starts empty, so applying also has to make the settings block first.
 */
#include "records/settings/menu_option_marks.h"

#include <gtest/gtest.h>

#include <QMenu>

#include "records/settings/settings.h"
#include "tests/records/settings/memory_host.h"

namespace orbilo::shell {
namespace {

// The planner's menu as it names its items: "id106" and so on.
TEST(MenuOptionMarks, AppliesAndSavesThroughTheRealMenuActions) {
  QMenu menu;
  for (int id : {105, 106, 151, 152, 153, 154, 155, 156, 157, 158, 175, 176}) {
    QAction* a = menu.addAction(QStringLiteral("Punkt %1").arg(id));
    a->setCheckable(true);
    platform::setControlId(a, id);
  }
  testing::MemoryHost host;
  Settings settings(host);
  MenuOptionMarks marks(&menu);
  std::uint32_t flags = 0;
  int width = kDefaultSectionWidth;
  settings.applyOptionFlags(marks, flags, width);  // first run: a fresh block
  EXPECT_EQ(flags, kNewBlockFlags);
  EXPECT_TRUE(platform::control<QAction>(&menu, 157)->isChecked());
  EXPECT_TRUE(platform::control<QAction>(&menu, 151)->isChecked());
  EXPECT_TRUE(platform::control<QAction>(&menu, 105)->isChecked());
  EXPECT_FALSE(platform::control<QAction>(&menu, 106)->isChecked());
  EXPECT_EQ(width, 7);

  platform::control<QAction>(&menu, 105)->setChecked(false);
  platform::control<QAction>(&menu, 106)->setChecked(true);
  settings.saveOptionFlags(marks, flags, width);
  // Items 157 and 151 are still checked from the apply, so swapping 105 for 106 adds just the
  // alarm bit: 0x0140 becomes 0x0141.
  EXPECT_EQ(flags, kNewBlockFlags | kFlagAlarmOn);
  EXPECT_FALSE(marks.isChecked(999)) << "an item the menu lacks is unchecked";
}

}  // namespace
}  // namespace orbilo::shell
