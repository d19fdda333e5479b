// storebench: the appointment-file workload on the record store, on SQLite
// (rollback journal and WAL, both with full sync, reads in one read
// transaction and, for comparison, in autocommit) and on LMDB (durable
// commits) in the same run.
//
// storebench [--n N,N...] [--repeat R] [--saves N] [--scans N] [--seed N] [--dir DIR] [--cache N,N...]
//            [--only-engine]
// --n runs the whole comparison once per record count (default 100000).
// --repeat runs every store R times and reports, per phase, the median time;
// the stores take turns round by round (each runs once, then each again), so
// that a disk whose speed drifts within a minute weighs on all of them alike.
// The limit row is the disk's own: a 1-byte write and fdatasync per save;
// beside it the same for a record appended (a new length to commit each
// time, as a save that adds a record has).
// The checksum over the records read is taken outside the phases' times.
// --cache runs the record store once per page-cache size (default: the
// engine's default size, then the five slots it was first built with); the
// first size is the one held to the goals.
// The stores are made in DIR (default: a fresh directory below the current
// one, removed at the end); sync costs depend on the file system there.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "bench/options/bench_options.h"
#include "engine_run.h"
#include "limit_run.h"
#include "lmdb_run.h"
#include "report.h"
#include "sqlite_run.h"
#include "store/engine/store_engine.h"
#include "workload.h"

namespace {

struct Options {
  std::vector<std::uint32_t> counts{100000};
  int repeat = 1;
  std::uint32_t saves = 2000;
  std::uint32_t scans = 10000;
  std::uint32_t seed = 19940401;
  std::string dir;
  std::vector<int> cacheSlots{orbilo::store::kDefaultCacheSlots, orbilo::store::kSmallCacheSlots};
  bool onlyEngine = false;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool value = i + 1 < argc;
    if (a == "--only-engine")
      o.onlyEngine = true;
    else if (a == "--dir" && value)
      o.dir = argv[++i];
    else if (a == "--cache" && value) {
      o.cacheSlots.clear();
      for (const char* p = argv[++i]; *p;) {
        char* end = nullptr;
        const long slots = std::strtol(p, &end, 10);
        if (end == p || slots < 1 || slots > 1 << 20) return false;
        o.cacheSlots.push_back(static_cast<int>(slots));
        p = *end == ',' ? end + 1 : end;
        if (*end != ',' && *end != 0) return false;
      }
    } else if (a == "--n" && value) {
      o.counts.clear();
      for (const char* p = argv[++i]; *p;) {
        char* end = nullptr;
        const unsigned long n = std::strtoul(p, &end, 10);
        if (end == p || n < 10 || n > 50'000'000) return false;
        o.counts.push_back(static_cast<std::uint32_t>(n));
        p = *end == ',' ? end + 1 : end;
        if (*end != ',' && *end != 0) return false;
      }
    } else if (a == "--repeat" && value) {
      o.repeat = std::atoi(argv[++i]);
      if (o.repeat < 1 || o.repeat > 99) return false;
    } else if (a == "--saves" && value)
      o.saves = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    else if (a == "--scans" && value)
      o.scans = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    else if (a == "--seed" && value)
      o.seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    else
      return false;
  }
  return !o.counts.empty();
}

std::filesystem::path workDirectory(const Options& o, bool& temporary) {
  temporary = o.dir.empty();
  if (!temporary) {
    std::filesystem::create_directories(o.dir);
    return o.dir;
  }
  std::string pattern = (std::filesystem::current_path() / "storebench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

}  // namespace

// The median of each phase over a store's repeats (the counts and
// checksums of the repeats must agree), and how far they lay apart.
orbilo::storebench::RunResult median(const std::vector<orbilo::storebench::RunResult>& tries) {
  using orbilo::storebench::RunResult;
  for (const RunResult& t : tries)
    if (!t.failure.empty()) return t;
  RunResult out = tries.front();
  for (std::size_t i = 0; i < out.phases.size(); ++i) {
    std::vector<orbilo::storebench::Phase> seen;
    for (const RunResult& t : tries) {
      if (i >= t.phases.size()) continue;
      if (t.phases[i].results != out.phases[i].results || t.phases[i].checksum != out.phases[i].checksum)
        out.failure = "Wiederholungen lasen Verschiedenes in \"" + out.phases[i].name + "\"";
      seen.push_back(t.phases[i]);
    }
    std::sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.seconds < b.seconds; });
    out.phases[i] = seen[seen.size() / 2];
    out.phases[i].spread = seen.front().seconds > 0 ? seen.back().seconds / seen.front().seconds : 1;
  }
  return out;
}

int main(int argc, char** argv) {
  using namespace orbilo::storebench;
  const std::string usage =
      "Aufruf: storebench [--n N,N...] [--repeat R] [--saves N] [--scans N] [--seed N] [--dir DIR] "
      "[--cache N,N...] [--only-engine]\n";
  (void)orbilo::bench::readBenchArgs(argc, argv, usage,
                                     {{"--n", true},
                                      {"--repeat", true},
                                      {"--saves", true},
                                      {"--scans", true},
                                      {"--seed", true},
                                      {"--dir", true},
                                      {"--cache", true},
                                      {"--only-engine", false}},
                                     false, 0);
  Options o;
  if (!parse(argc, argv, o)) {
    std::cerr << "storebench: ungültiger Wert\n" << usage;
    return 2;
  }
  bool temporary = false;
  const std::filesystem::path dir = workDirectory(o, temporary);
  if (dir.empty()) {
    std::cerr << "storebench: kein Arbeitsverzeichnis\n";
    return 1;
  }
  bool failed = false;
  for (const std::uint32_t n : o.counts) {
    const Workload w = makeWorkload(n, o.scans, o.seed);
    std::cout << "Termindatei: " << n << " Sätze zu " << kRecordSize
              << " Bytes, Schlüssel (136, 29) und (166, 29)"
              << " mit Duplikaten, " << o.saves << " dauerhafte Speicherungen, " << o.scans
              << " Tagesdurchläufe, Median aus " << o.repeat << " Läufen, Verzeichnis " << dir.string()
              << "\n\n";
    std::vector<std::filesystem::path> made;
    const auto place = [&](const std::string& name, int r) {
      auto where = dir / (name + "-" + std::to_string(n) + "-" + std::to_string(r));
      std::filesystem::remove_all(where);
      std::filesystem::create_directories(where);
      made.push_back(where);
      return where;
    };
    std::vector<std::function<RunResult(int)>> stores;
    for (int slots : o.cacheSlots)
      stores.emplace_back([&, slots](int r) {
        return runEngine(w, o.saves, place("orbilo-" + std::to_string(slots), r), slots);
      });
    if (!o.onlyEngine) {
      stores.emplace_back(
          [&](int r) { return runSqlite(w, o.saves, place("sqlite", r), SqliteJournal::Delete); });
      stores.emplace_back(
          [&](int r) { return runSqlite(w, o.saves, place("sqlite-wal", r), SqliteJournal::Wal); });
      stores.emplace_back([&](int r) { return runLmdb(w, o.saves, place("lmdb", r)); });
    }
    stores.emplace_back([&](int r) { return runOneSyncLimit(o.saves, place("limit", r)); });
    stores.emplace_back([&](int r) { return runAppendSyncLimit(o.saves, place("limit-append", r)); });
    std::vector<std::vector<RunResult>> tries(stores.size());
    for (int r = 0; r < o.repeat; ++r)
      for (std::size_t k = 0; k < stores.size(); ++k) {
        // A store that failed once is not run again: its failure is the answer.
        if (!tries[k].empty() && !tries[k].back().failure.empty()) continue;
        tries[k].push_back(stores[k](r));
        // Each store's files go once measured: a million records in every
        // store of every round would not fit many disks.
        for (const auto& where : made) std::filesystem::remove_all(where);
        made.clear();
      }
    std::vector<RunResult> runs;
    for (const auto& t : tries) runs.push_back(median(t));
    printReport(std::cout, runs);
    std::cout << "\n";
    for (const RunResult& r : runs) failed = failed || !r.failure.empty();
  }
  if (temporary) std::filesystem::remove_all(dir);
  return failed ? 1 : 0;
}
