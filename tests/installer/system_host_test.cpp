// The real host's last step: the set-up program's end is reported as it was,
// so the installer can tell the user when the group set-up failed.
#include "installer/flow/system_host.h"

#include <gtest/gtest.h>

#include <fstream>

#include "installer/flow/commands.h"
#include "platform/console/critical_error.h"
#include "platform/console/drive_map.h"
#include "tests/installer/scripted_terminal.h"
#include "tests/support/sandbox.h"

namespace orbilo::installer {
namespace {

namespace fs = std::filesystem;

TEST(SystemHostSetup, TheSetUpProgramsExitIsReportedAsItWas) {
  const struct {
    const char* script;
    bool ok;
    const char* detail;
  } cases[] = {
      {"#!/bin/sh\nexit 0\n", true, ""},
      {"#!/bin/sh\nexit 3\n", false, "mit Code 3 beendet"},
      {"#!/bin/sh\nkill -KILL $$\n", false, "durch ein Signal beendet"},
  };
  for (const auto& c : cases) {
    const fs::path dir = orbilo::testing::freshDirectory("setup");
    std::ofstream(dir / "start") << c.script;
    fs::permissions(dir / "start", fs::perms::owner_all);
    const console::DriveMap drives(dir);
    const console::CriticalErrorHook hook;
    orbilo::testing::ScriptedTerminal terminal;
    SystemHost host(drives, hook, terminal);
    const CommandResult result = host.run(startWindowsCommand("Gruppe", dir));
    EXPECT_TRUE(result.started) << c.script;
    EXPECT_EQ(result.ok, c.ok) << c.script;
    EXPECT_EQ(result.detail, c.detail) << c.script;
  }
}

}  // namespace
}  // namespace orbilo::installer
