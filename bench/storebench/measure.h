#pragma once
// What one run of the workload against one store measures. Each phase
// counts the results it saw, so that a fast but wrong store is noticed: the
// runners must agree on them.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
  std::uint64_t syncs = 0;       // durable writes: fsync, fdatasync and msync calls, and writes
                                 // through a descriptor opened with O_SYNC or O_DSYNC
  double hashSeconds = 0;        // time the checksum took, kept out of `seconds`
  double spread = 1;             // over the repeats: the slowest time : the fastest

  [[nodiscard]] double perSecond() const {
    return seconds > 0 ? static_cast<double>(operations) / seconds : 0;
  }
};

// The store name of the limit row: one byte written and synced, over and
// over (limit_run.h).
inline constexpr const char* kOneSyncLimit = "1 Byte + fdatasync";
inline constexpr const char* kAppendSyncLimit = "Anhängen + fdatasync";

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

// A phase's clock that can stop while the benchmark does its own work.
class PhaseClock {
 public:
  void stop() {
    total_ += running_.seconds();
    stopped_ = true;
  }
  void restart() {
    running_ = Stopwatch();
    stopped_ = false;
  }
  [[nodiscard]] double seconds() const { return total_ + (stopped_ ? 0 : running_.seconds()); }

 private:
  Stopwatch running_;
  double total_ = 0;
  bool stopped_ = false;
};

// FNV-1a over one record. Phases add these up, so two stores agree on a
// phase's checksum exactly when they read the same records, in any order.
inline std::uint64_t recordHash(const void* bytes, std::size_t n) {
  std::uint64_t h = 14695981039346656037ull;
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// The checksum of the records a phase reads, taken apart from its time: the
// records are copied aside while the clock runs (the copy an application
// makes of what it reads) and hashed in batches with the clock stopped.
// Hashing every byte costs about as much as a fast store's read, so inside
// the time it would pull every ratio toward 1.
class RecordSums {
 public:
  // The clock starts anew once the buffers are there.
  RecordSums(PhaseClock& clock, Phase& phase) : clock_(clock), phase_(phase) { clock_.restart(); }
  ~RecordSums() { flush(); }
  RecordSums(const RecordSums&) = delete;
  RecordSums& operator=(const RecordSums&) = delete;

  void add(const void* bytes, std::size_t n) {
    if (n > kMaxRecord) n = kMaxRecord;  // never more than a record is read
    std::memcpy(buffer_.data() + count_ * kMaxRecord, bytes, n);
    lengths_[count_] = static_cast<std::uint16_t>(n);
    if (++count_ == kBatch) flush();
  }
  // Hashes what is left; the phase's hashSeconds then holds all of it.
  void flush() {
    if (count_ == 0) return;
    clock_.stop();
    const Stopwatch t;
    for (std::size_t i = 0; i < count_; ++i)
      phase_.checksum += recordHash(buffer_.data() + i * kMaxRecord, lengths_[i]);
    phase_.hashSeconds += t.seconds();
    count_ = 0;
    clock_.restart();
  }

 private:
  static constexpr std::size_t kMaxRecord = 256;
  static constexpr std::size_t kBatch = 4096;
  PhaseClock& clock_;
  Phase& phase_;
  std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(kBatch * kMaxRecord);
  std::vector<std::uint16_t> lengths_ = std::vector<std::uint16_t>(kBatch);
  std::size_t count_ = 0;
};

// Progress on standard error, one line as each phase starts: a long run
// shows where it is, and a system-call trace can be split by phase.
inline void announce(const std::string& store, const char* phase) {
  std::cerr << "storebench: " << store << ": " << phase << std::endl;
}

// The phases in the order every runner performs them. SQLite reads inside
// one read transaction, as an application reading a burst would; the last
// two phases repeat its reads in autocommit (a transaction per SELECT) and
// exist for SQLite only; the last is the record store's alone: the rebuild
// of its indexes that the next open asks for after a power loss during a
// session (records rebuilt per second).
inline const char* const kPhaseNames[] = {
    "durable saves (add + sync each)", "bulk add, one sync",      "exact reads by key 0",
    "day scans (find + next)",         "full scan by index 1",    "delete 10 %, one sync",
    "object scans (key 1 prefix)",     "exact reads, autocommit", "day scans, autocommit",
    "repair after a power loss",
};
inline constexpr std::size_t kCommonPhases = 7;
// The object scans: every object's appointments through key 1, found by the
// object's code (its first 4 bytes) and walked while that prefix lasts.
inline constexpr int kObjectPrefix = 4;

}  // namespace orbilo::storebench
