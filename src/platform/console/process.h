#pragma once
// Running another program without a shell: the argument vector goes to the
// program as it is, so no character of a file or directory name can turn
// into a second command, a redirection or a wildcard.

#include <filesystem>
#include <string>
#include <vector>

namespace orbilo::console {

struct ProcessResult {
  bool started = false;  // false: the program could not be run at all
  int spawnError = 0;    // errno when not started
  int exitCode = -1;     // exit status, -1 when ended by a signal
};

// Runs argv[0] (looked up on PATH unless it holds a '/') with the given
// arguments in the given working directory (empty: the current one) and
// waits for it to end. The child inherits the terminal.
[[nodiscard]] ProcessResult runProgram(const std::vector<std::string>& argv,
                                       const std::filesystem::path& workingDirectory = {});

// Splits a command setting such as PAGER="less -R" into words at blanks and
// tabs. No quotes, variables or wildcards are interpreted.
[[nodiscard]] std::vector<std::string> splitWords(const std::string& text);

}  // namespace orbilo::console
