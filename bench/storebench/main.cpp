// storebench: the appointment-file workload on the record store and on
// SQLite (rollback journal and WAL, both with full sync) in the same run.
//
// storebench [--n N] [--saves N] [--scans N] [--seed N] [--dir DIR] [--cache N,N...] [--only-engine]
// --cache runs the record store once per page-cache size (default 5, the
// designed size); the first size is the one held to the goals.
// The stores are made in DIR (default: a fresh directory below the current
// one, removed at the end); sync costs depend on the file system there.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine_run.h"
#include "report.h"
#include "sqlite_run.h"
#include "workload.h"

namespace {

struct Options {
  std::uint32_t n = 100000;
  std::uint32_t saves = 2000;
  std::uint32_t scans = 10000;
  std::uint32_t seed = 19940401;
  std::string dir;
  std::vector<int> cacheSlots{5};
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
    } else if (a == "--n" && value)
      o.n = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    else if (a == "--saves" && value)
      o.saves = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    else if (a == "--scans" && value)
      o.scans = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    else if (a == "--seed" && value)
      o.seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    else
      return false;
  }
  return o.n >= 10;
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

int main(int argc, char** argv) {
  using namespace orbilo::storebench;
  Options o;
  if (!parse(argc, argv, o)) {
    std::cerr << "Aufruf: storebench [--n N] [--saves N] [--scans N] [--seed N] [--dir DIR] [--cache N,N...] "
                 "[--only-engine]\n";
    return 2;
  }
  bool temporary = false;
  const std::filesystem::path dir = workDirectory(o, temporary);
  if (dir.empty()) {
    std::cerr << "storebench: kein Arbeitsverzeichnis\n";
    return 1;
  }
  const Workload w = makeWorkload(o.n, o.scans, o.seed);
  std::cout << "Termindatei: " << o.n << " Sätze zu " << kRecordSize
            << " Bytes, Schlüssel (136, 29) und (166, 29)"
            << " mit Duplikaten, " << o.saves << " dauerhafte Speicherungen, " << o.scans
            << " Tagesdurchläufe, Verzeichnis " << dir.string() << "\n\n";
  std::vector<RunResult> runs;
  for (int slots : o.cacheSlots) {
    const auto where = dir / ("orbilo-" + std::to_string(slots));
    std::filesystem::create_directories(where);
    runs.push_back(runEngine(w, o.saves, where, slots));
  }
  if (!o.onlyEngine) {
    std::filesystem::create_directories(dir / "sqlite");
    runs.push_back(runSqlite(w, o.saves, dir / "sqlite", SqliteJournal::Delete));
    runs.push_back(runSqlite(w, o.saves, dir / "sqlite", SqliteJournal::Wal));
  }
  printReport(std::cout, runs);
  if (temporary) std::filesystem::remove_all(dir);
  for (const RunResult& r : runs)
    if (!r.failure.empty()) return 1;
  return 0;
}
