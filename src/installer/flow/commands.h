#pragma once
// The commands of the installer. Each keeps the text the old installer gave
// its command interpreter ("list install.txt", "lha e /n2 daten1 c:\orbilo\",
// "win start Termine"), for the record and the tests; what runs is the kind
// and the argument vector, never the text: the directory typed into the form
// may hold blanks, "&", ";", "(" and other characters a shell would act on.

#include <filesystem>
#include <string>
#include <vector>

namespace orbilo::installer {

enum class CommandKind {
  view,          // arguments: the file to show
  unpack,        // arguments: the archive, the target directory, the drive letter
  startWindows,  // arguments: the installation directory, the group name (UTF-8)
};

struct Command {
  CommandKind kind;
  std::string text;                    // the old command text, UTF-8
  std::vector<std::string> arguments;  // host paths and words
};

struct CommandResult {
  bool started = true;  // false: the program could not be run (view: no pager)
  bool ok = true;       // the command did its work
  std::string detail;   // why not, for the message (UTF-8)
};

inline constexpr int kArchiveCount = 4;

[[nodiscard]] Command viewCommand(const std::filesystem::path& distribution);
// archive 1 to 4; dosTarget like "c:\orbilo\" (code page 437).
[[nodiscard]] Command unpackCommand(int archive, const std::filesystem::path& distribution,
                                    const std::string& dosTarget, const std::filesystem::path& target);
[[nodiscard]] Command startWindowsCommand(const std::string& groupCp437, const std::filesystem::path& target);

[[nodiscard]] std::string archiveName(int archive);  // "daten1" ...

}  // namespace orbilo::installer
