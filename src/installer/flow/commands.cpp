/*
 * Builds the installer's commands as plain values; nothing is run here. Each pairs a display text,
 * filled in from a pattern, with separate arguments that carry the real host paths.
 */
#include "installer/flow/commands.h"

#include "installer/flow/screen_text.h"

namespace orbilo::installer {
namespace {

constexpr const char* kViewText = "list install.txt";
constexpr const char* kUnpackFormat = "lha e /n2 %s %s";
constexpr const char* kWindowsFormat = "win start %s";
constexpr const char* kInfoFile = "install.txt";

// Values fill the placeholders from left to right; surplus values are dropped and surplus
// placeholders stay in the text.
std::string format(std::string pattern, const std::vector<std::string>& values) {
  for (const auto& value : values) {
    const auto at = pattern.find("%s");
    if (at == std::string::npos) break;
    pattern.replace(at, 2, value);
  }
  return pattern;
}

}  // namespace

std::string archiveName(int archive) { return "daten" + std::to_string(archive); }

Command viewCommand(const std::filesystem::path& distribution) {
  return Command{CommandKind::view, kViewText, {(distribution / kInfoFile).string()}};
}

Command unpackCommand(int archive, const std::filesystem::path& distribution, const std::string& dosTarget,
                      const std::filesystem::path& target) {
  const std::string name = archiveName(archive);
  return Command{CommandKind::unpack,
                 format(kUnpackFormat, {name, fromScreenText(dosTarget)}),
                 {(distribution / name).string(), target.string(), dosTarget.substr(0, 1)}};
}

Command startWindowsCommand(const std::string& groupCp437, const std::filesystem::path& target) {
  const std::string group = fromScreenText(groupCp437);
  return Command{CommandKind::startWindows, format(kWindowsFormat, {group}), {target.string(), group}};
}

}  // namespace orbilo::installer
