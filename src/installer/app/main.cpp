// install: the text-mode installer. Shows install.txt, asks for drive,
// directory and group, unpacks daten1 to daten4 from the distribution
// directory (where this program lies) and starts the set-up program.
// Exit code 1 in every case, as the installer always had.

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "installer/flow/installer.h"
#include "installer/flow/system_host.h"
#include "installer/textwindows/memory_budget.h"
#include "installer/textwindows/text_screen.h"
#include "platform/console/critical_error.h"
#include "platform/console/curses_terminal.h"
#include "platform/console/drive_map.h"

namespace {

constexpr int kExitCode = 1;

// The distribution is the directory that holds this program.
std::filesystem::path distributionDirectory(const char* argv0) {
  std::error_code error;
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = std::filesystem::absolute(argv0, error);
  return self.parent_path();
}

void startSetup(orbilo::installer::InstallerHost& host, const orbilo::installer::Command& command) {
  std::cout << "\nBitte warten...   Windows wird gestartet" << std::endl;
  const auto result = host.run(command);
  if (!result.started) {
    std::cerr << "Das Einrichtungsprogramm \"start\" konnte nicht gestartet werden: " << result.detail
              << "\n";
  }
}

}  // namespace

int main(int /*argc*/, char** argv) {
  std::setlocale(LC_ALL, "");
  orbilo::console::DriveMap drives(orbilo::console::DriveMap::homeDirectory());
  if (!drives.load(orbilo::console::DriveMap::defaultFile())) {
    std::cerr << "Die Laufwerkszuordnung " << orbilo::console::DriveMap::defaultFile()
              << " ist nicht lesbar.\n";
  }
  orbilo::console::CursesTerminal terminal;
  if (!terminal.started()) {
    std::cerr << terminal.startError() << "\n";
    return kExitCode;
  }
  orbilo::installer::MemoryBudget memory;
  orbilo::installer::TextScreen screen(terminal, memory);
  orbilo::console::CriticalErrorHook hook;
  orbilo::installer::SystemHost host(drives, hook, terminal);
  orbilo::installer::InstallerSettings settings;
  settings.distribution = distributionDirectory(argv[0]);
  orbilo::installer::Installer installer(screen, host, hook, settings);
  const orbilo::installer::InstallerOutcome outcome = installer.run();
  terminal.finish();
  if (outcome.atExit) startSetup(host, *outcome.atExit);
  return kExitCode;
}
