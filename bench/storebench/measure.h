#pragma once
// What one run of the workload against one store measures. Each phase
// counts the results it saw, so that a fast but wrong store is noticed: the
// runners must agree on them.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace orbilo::storebench {

struct Phase {
  std::string name;
  std::uint64_t operations = 0;
  double seconds = 0;
  std::uint64_t results = 0;  // records found, read or deleted

  [[nodiscard]] double perSecond() const { return seconds > 0 ? operations / seconds : 0; }
};

struct RunResult {
  std::string store;
  std::vector<Phase> phases;
  std::uint64_t bytesAfterLoad = 0;
  std::uint64_t bytesAtEnd = 0;
  std::string failure;  // empty when every step worked
};

class Stopwatch {
 public:
  Stopwatch() : start_(std::chrono::steady_clock::now()) {}
  [[nodiscard]] double seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

// The phases in the order every runner performs them.
inline const char* const kPhaseNames[] = {
    "durable saves (add + sync each)", "bulk add, one sync", "exact reads by key 0",
    "day scans (find + next)",         "full scan by index 1", "delete 10 %, one sync",
};

}  // namespace orbilo::storebench
