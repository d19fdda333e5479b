// install: the text-mode installer. Shows install.txt, asks for drive,
// directory and group, unpacks daten1 to daten4 from the distribution
// directory (where this program lies) and starts the set-up program.
// Exit code 1 in every case, as the installer always had; the command line
// takes no arguments but the help (--hilfe, --help: exit 0), and anything
// else is refused with exit 2 before the screen or a file is touched.

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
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
constexpr int kExitUsage = 2;

constexpr const char* kHelp =
    "Aufruf: install\n"
    "Installiert Orbilo aus dem Verzeichnis, in dem install liegt: zeigt install.txt,\n"
    "fragt im Formular nach Laufwerk, Verzeichnis und Programmgruppe, entpackt\n"
    "daten1 bis daten4 in das Verzeichnis und richtet mit start die Gruppe ein.\n"
    "Im Formular: F2 installiert, Esc bricht ab.\n"
    "  --hilfe, --help   zeigt diese Hilfe\n";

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
  } else if (!result.ok) {
    // The files are in place, but the group, the menu items or the file
    // association may be missing: the user must know, and can run start again.
    std::cerr << "Die Gruppeneinrichtung ist fehlgeschlagen: \"start\" wurde " << result.detail << ".\n"
              << "Die Dateien sind installiert; rufen Sie start im Installationsverzeichnis erneut auf.\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    const auto isHelp = [](const std::string& a) { return a == "--hilfe" || a == "--help"; };
    if (argc == 2 && isHelp(argv[1])) {
      std::cout << kHelp;
      return 0;
    }
    const std::string refused = isHelp(argv[1]) ? argv[2] : argv[1];
    std::cerr << "install: unbekannte Angabe: " << refused << "\n" << kHelp;
    return kExitUsage;
  }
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
