#pragma once
// What one run of the workload against one store measures. Each phase
// counts the results it saw, so that a fast but wrong store is noticed: the
// runners must agree on them.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace orbilo::storebench {

struct Phase {
  std::string name;
  std::uint64_t operations = 0;
  double seconds = 0;
  std::uint64_t results = 0;     // records found, read or deleted
  std::uint64_t pageReads = 0;   // index pages read from disk (record store only)
  std::uint64_t pageWrites = 0;  // index pages written back (record store only)
  std::uint64_t writeCalls = 0;  // write calls those pages took (record store only)
  std::uint64_t checksum = 0;    // sum of recordHash over every record the phase read or deleted
  std::uint64_t syncs = 0;       // fsync, fdatasync and msync calls made during the phase

  [[nodiscard]] double perSecond() const {
    return seconds > 0 ? static_cast<double>(operations) / seconds : 0;
  }
};

struct RunResult {
  std::string store;
  bool recordStore = false;  // the record store; else the comparison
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

// Progress on standard error, one line as each phase starts: a long run
// shows where it is, and a system-call trace can be split by phase.
inline void announce(const std::string& store, const char* phase) {
  std::cerr << "storebench: " << store << ": " << phase << std::endl;
}

// The phases in the order every runner performs them. SQLite reads inside
// one read transaction, as an application reading a burst would; the last
// two phases repeat its reads in autocommit (a transaction per SELECT) and
// exist for SQLite only.
inline const char* const kPhaseNames[] = {
    "durable saves (add + sync each)", "bulk add, one sync",    "exact reads by key 0",
    "day scans (find + next)",         "full scan by index 1",  "delete 10 %, one sync",
    "exact reads, autocommit",         "day scans, autocommit",
};
inline constexpr std::size_t kCommonPhases = 6;

// FNV-1a over one record. Phases add these up, so two stores agree on a
// phase's checksum exactly when they read the same records, in any order.
inline std::uint64_t recordHash(const void* bytes, std::size_t n) {
  std::uint64_t h = 14695981039346656037ull;
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

}  // namespace orbilo::storebench
