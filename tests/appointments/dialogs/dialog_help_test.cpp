// Every dialog's help opens its own German page of "orbilo.hlp".
#include <QAction>
#include <QPushButton>
#include <functional>
#include <memory>

#include "alarms/settings/alarm_dialog.h"
#include "appointments/dialogs/appointment_entry_dialog.h"
#include "appointments/dialogs/object_names_dialog.h"
#include "appointments/dialogs/open_file_dialog.h"
#include "appointments/dialogs/time_division_dialog.h"
#include "platform/qt/control_id.h"
#include "platform/qt/help_viewer.h"
#include "tests/support/app_world.h"
#include "views/palette/palette_dialog.h"

namespace orbilo::appointments {
namespace {

// Each test starts with an open store that holds a division into one-hour slots from 8.00 to
// 17.00.
class DialogHelp : public orbilo::testing::AppWorldTest {
 protected:
  void SetUp() override {
    openNewFile();
    setDivision(" 1.00", " 8.00", "17.00");
  }
};

TEST_F(DialogHelp, EachDialogOpensItsPage) {
  struct Case {
    const char* dialog;
    int context;
    // The dialogs are of different types, so each case carries a factory; a dialog is built only
    // when its turn comes and is gone before the next one.
    std::function<std::unique_ptr<QDialog>(shell::AppState&)> make;
  };
  const Case cases[] = {
      {"OPENFILE", 114, [](auto& s) { return std::make_unique<FILEORBILO>(s, nullptr); }},
      {"ZEITRAUM", 108, [](auto& s) { return std::make_unique<ZEITRAUM>(s, nullptr); }},
      {"TERMINBOXEN", 109, [](auto& s) { return std::make_unique<NAMEN>(s, nullptr); }},
      {"TERMINEINGABE", 119, [](auto& s) { return std::make_unique<TERMINEINGABE>(s, nullptr); }},
      {"ALARM", 107, [](auto& s) { return std::make_unique<alarms::TEMP_ALARM>(s, nullptr); }},
  };
  for (const Case& c : cases) {
    auto dialog = c.make(state);
    EXPECT_EQ(dialog->objectName(), c.dialog);
    // Control 998 is the help button in all five dialogs. The five contexts differ, so a click
    // that asked for nothing would leave the number of the case before and fail the comparison.
    platform::control<QPushButton>(dialog.get(), 998)->click();
    const platform::HelpRequest& asked = platform.help().lastRequest();
    EXPECT_EQ(asked.context, c.context) << c.dialog;
    EXPECT_TRUE(asked.found) << c.dialog << ": the page exists";
  }
  // The palette asks for help through menu actions instead of a button, and its second action must
  // give another kind of request, not another page.
  views::MDFPALETTEPROC palette(state, nullptr);
  platform::control<QAction>(&palette, views::kHelpTopic)->trigger();
  EXPECT_EQ(platform.help().lastRequest().context, views::kPaletteHelpContext);
  EXPECT_TRUE(platform.help().lastRequest().found);
  platform::control<QAction>(&palette, views::kHelpOnHelp)->trigger();
  EXPECT_EQ(platform.help().lastRequest().kind, platform::HelpKind::HelpOnHelp);
  // None of the help requests may raise a message box.
  EXPECT_EQ(responder.count(), 0u);
}

}  // namespace
}  // namespace orbilo::appointments
