#pragma once
// The command line of a benchmark, read before it makes any file: --help
// or --hilfe prints `usage` and ends the program (0); an option the
// benchmark does not know, a missing value or too many arguments is refused
// with a German message and the usage (exit 2). With `benchmarkFlags`, the
// options of Google Benchmark (--benchmark_...) pass through untouched.

#include <map>
#include <string>
#include <vector>

namespace orbilo::bench {

struct BenchOption {
  const char* name;
  bool takesValue;
};

struct BenchArgs {
  std::map<std::string, std::string> values;  // also flags, with an empty value
  std::vector<std::string> positional;
  [[nodiscard]] bool has(const std::string& option) const { return values.count(option) > 0; }
};

// What the program should do with the arguments; exitCode >= 0 means end
// now with that code (the help or the refusal is printed).
struct BenchArgsResult {
  BenchArgs args;
  int exitCode = -1;
};

[[nodiscard]] BenchArgsResult checkBenchArgs(int argc, const char* const* argv, const std::string& usage,
                                             const std::vector<BenchOption>& own, bool benchmarkFlags,
                                             std::size_t maxPositional);

// checkBenchArgs, ending the program where it says so.
[[nodiscard]] BenchArgs readBenchArgs(int argc, const char* const* argv, const std::string& usage,
                                      const std::vector<BenchOption>& own, bool benchmarkFlags,
                                      std::size_t maxPositional);

// argv without the benchmark's own options and their values, for Google
// Benchmark's Initialize (which refuses what it does not know).
[[nodiscard]] std::vector<char*> withoutOwnOptions(int argc, char** argv,
                                                   const std::vector<BenchOption>& own);

}  // namespace orbilo::bench
