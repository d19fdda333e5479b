// The installation after F2: the target directory, the four archives with
// the progress bar, and the change into the installed directory.
#include <algorithm>
#include <array>
#include <cerrno>

#include "installer/flow/installer.h"
#include "installer/flow/screen_text.h"
#include "installer/flow/target_path.h"
#include "platform/codec/ascii_case.h"

namespace orbilo::installer {
namespace {

constexpr char kBarCharacter = static_cast<char>(0xB0);  // ░
constexpr std::uint8_t kBarEmpty = 0x07;
constexpr std::uint8_t kBarFilled = 0x1F;
constexpr std::uint8_t kLabelAttribute = 0x1E;
constexpr int kBarFirst = 2;
constexpr int kBarLast = 67;
constexpr int kPercentColumn = 69;

struct ArchiveStep {
  const char* label;    // UTF-8, shown before unpacking
  const char* percent;  // shown after unpacking
  int barFrom, barTo;   // bar positions filled after unpacking
};

constexpr std::array<ArchiveStep, kArchiveCount> kSteps{{
    {"Alle Dateien für die Datenbank...", " 25%", 2, 17},
    {"Orbilo.exe...", " 50%", 18, 34},
    {"Utilities + DLL's             ", " 75%", 35, 51},
    {"Informationsdateien       ", "100%", 52, 68},
}};

std::string bar(int from, int to) {
  return std::string(static_cast<std::size_t>(to - from + 1), kBarCharacter);
}

// Each label is padded to the longest, so no tail of the one before stays
// behind ("Orbilo.exe..." used to show over "...für die Datenbank...").
std::string label(const ArchiveStep& step) {
  std::size_t longest = 0;
  for (const auto& each : kSteps) longest = std::max(longest, screenText(each.label).size());
  std::string text = screenText(step.label);
  text.resize(longest, ' ');
  return text;
}

}  // namespace

Installer::Step Installer::install() {
  const TextWindow& window = windows_.progress;
  if (screen_.openWindow(window) != 0) return Step::end;
  screen_.drawFrame(window);
  screen_.clearWindow(window);
  std::string& drive = fields_[kDriveField];
  const char letter = codec::asciiLower(drive.empty() ? 'c' : drive[0]);
  const auto root = host_.driveRoot(letter);
  const TargetPath target =
      targetPath(letter, root.value_or(std::filesystem::path()), fields_[kDirectoryField]);
  const int error =
      root ? hook_.guard(letter, true, [&] { return host_.makeDirectory(target.directory); }) : ENOENT;
  if (error != 0) {
    if (!showError(InstallError::directoryFailed)) return Step::end;
    screen_.clearScreen(0x02);
    screen_.terminal().present();
    return Step::end;
  }
  screen_.writeInWindow(window, kBarFirst, 2, bar(kBarFirst, kBarLast), kBarEmpty);
  screen_.writeInWindow(window, kPercentColumn, 2, "  0%", 0x1F);
  if (const Step step = unpackAll(target.dosText, target.directory); step != Step::proceed) return step;
  installedTo_ = target.directory;
  (void)host_.changeDirectory(target.directory);  // as the old installer did; start runs there anyway
  screen_.terminal().pause(settings_.finalWait);
  screen_.closeWindow(window);
  return Step::proceed;
}

// An archive that cannot be unpacked ends the installation with error 4:
// going on would start the set-up program over a half-installed directory.
Installer::Step Installer::unpackAll(const std::string& dosTarget, const std::filesystem::path& target) {
  const TextWindow& window = windows_.progress;
  for (int i = 0; i < kArchiveCount; ++i) {
    const ArchiveStep& step = kSteps[static_cast<std::size_t>(i)];
    screen_.writeInWindow(window, 2, 1, label(step), kLabelAttribute);
    screen_.terminal().present();
    const CommandResult result = host_.run(unpackCommand(i + 1, settings_.distribution, dosTarget, target));
    if (!result.started || !result.ok) {
      if (showError(InstallError::unpackFailed, archiveName(i + 1))) {
        screen_.clearScreen(0x02);
        screen_.terminal().present();
      }
      return Step::end;
    }
    screen_.writeInWindow(window, kPercentColumn, 2, step.percent, 0x1F);
    screen_.writeInWindow(window, step.barFrom, 2, bar(step.barFrom, step.barTo), kBarFilled);
    screen_.terminal().present();
  }
  return Step::proceed;
}

}  // namespace orbilo::installer
