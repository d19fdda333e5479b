#pragma once
// Running the sync's helper programs (vdirsyncer, curl) without a shell:
// the argument vector goes to the program as it is, what it needs on
// standard input (a secret, never an argument) is written there, and its
// output is collected. A set cancel flag ends the program (SIGTERM).

#include <atomic>
#include <string>
#include <vector>

namespace orbilo::appointments::sync {

struct ProgramRun {
  bool started = false;
  int exitCode = -1;  // -1: ended by a signal or cancelled
  bool cancelled = false;
  std::string out, err;
};

[[nodiscard]] ProgramRun runCollecting(const std::vector<std::string>& argv, const std::string& input,
                                       const std::atomic<bool>* cancel);

}  // namespace orbilo::appointments::sync
