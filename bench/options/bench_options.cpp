/*
 * Checks a benchmark's command line against the options it declares and sorts it into values and
 * positional arguments. checkBenchArgs only prints and sets an exit code, which leaves the
 * decision to stop to its caller; readBenchArgs is the caller that really ends the process.
 * withoutOwnOptions goes through the same option list but reports no errors.
 */
#include "bench/options/bench_options.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace orbilo::bench {

BenchArgsResult checkBenchArgs(int argc, const char* const* argv, const std::string& usage,
                               const std::vector<BenchOption>& own, bool benchmarkFlags,
                               std::size_t maxPositional) {
  BenchArgsResult result;
  const std::string program = argc > 0 ? argv[0] : "bench";
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
  const std::string name = program.substr(program.rfind('/') + 1);
  const auto refuse = [&](const std::string& why) {
    std::fprintf(stderr, "%s: %s\n%s", name.c_str(), why.c_str(), usage.c_str());
    result.exitCode = 2;
    return result;
  };
  // Help is looked for in a pass of its own, so it wins even after an argument that would be
  // refused.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "--hilfe") {
      std::fputs(usage.c_str(), stdout);
      result.exitCode = 0;
      return result;
    }
  }
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (benchmarkFlags && a.rfind("--benchmark_", 0) == 0) continue;
    // A lone "-" counts as a positional argument.
    if (a.size() > 1 && a[0] == '-') {
      const BenchOption* known = nullptr;
      for (const BenchOption& o : own)
        if (a == o.name) known = &o;
      if (!known) return refuse("unbekannte Option " + a);
      if (known->takesValue) {
        if (i + 1 >= argc) return refuse(a + " erwartet einen Wert");
        // The next argument is taken whatever it looks like, and a repeated option keeps its last
        // value.
        result.args.values[a] = argv[++i];
      } else {
        result.args.values[a] = {};
      }
      continue;
    }
    if (result.args.positional.size() >= maxPositional) return refuse("zu viele Angaben (" + a + ")");
    result.args.positional.push_back(a);
  }
  return result;
}

BenchArgs readBenchArgs(int argc, const char* const* argv, const std::string& usage,
                        const std::vector<BenchOption>& own, bool benchmarkFlags, std::size_t maxPositional) {
  BenchArgsResult r = checkBenchArgs(argc, argv, usage, own, benchmarkFlags, maxPositional);
  if (r.exitCode >= 0) std::exit(r.exitCode);
  return std::move(r.args);
}

// Needs argv[0]. With --dir taking a value, "prog --dir d --benchmark_x" becomes "prog
// --benchmark_x"; the pointers still belong to argv.
std::vector<char*> withoutOwnOptions(int argc, char** argv, const std::vector<BenchOption>& own) {
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    const auto option = std::find_if(
        own.begin(), own.end(), [&](const BenchOption& o) { return std::string_view(argv[i]) == o.name; });
    if (option == own.end())
      rest.push_back(argv[i]);
    else if (option->takesValue)
      ++i;
  }
  return rest;
}

}  // namespace orbilo::bench
