// libFuzzer target: the input is a store's files plus an operation script
// (fuzz_input.h). Each input is written into a scratch directory, checked raw,
// opened by a fresh engine (or repaired when its open mark refuses it) and
// driven through finds, iterations, adds, writes and deletes.
//
// Besides crashes and sanitizer reports it stops on broken promises: a store
// that was sound before must be sound after the engine closed it, and a store
// the engine says it repaired must be sound but for the bytes repair has no
// reason to rewrite (blameRepair). With a write or sync failure injected
// (faulty_file_system.h) the store may be left inconsistent, but then with an
// open mark set: a store whose every file says "clean" must be sound.
// ORBILO_FUZZ_ORACLE=0 turns these checks off; ORBILO_FUZZ_FAULTS=1 turns
// the injected faults on (fuzz_input.h). A store the script creates
// (btCreate) is held to the same promises as one that was sound before; one
// whose files another program cut short under the engine (step 17 of the
// script) to none but the sanitizers' and the SIGBUS guard's.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "faulty_file_system.h"
#include "fuzz_input.h"
#include "fuzz_script.h"
#include "store/engine/store_engine.h"
#include "tools/orbilo-store/store_check.h"

namespace {

namespace fs = std::filesystem;

// One scratch directory per input, named after the process so that parallel
// jobs never share files, and removed when the input is done (a crash leaves
// it for inspection). ORBILO_FUZZ_DIR chooses where (the run script uses tmpfs).
class Scratch {
 public:
  Scratch() {
    const char* parent = std::getenv("ORBILO_FUZZ_DIR");
    dir_ = fs::path(parent ? parent : fs::temp_directory_path().string()) /
           ("orbilo-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  [[nodiscard]] std::string base() const { return (dir_ / "s").string(); }

 private:
  fs::path dir_;
};

void writeFiles(const std::string& base, const orbilo::storefuzz::FuzzCase& c) {
  for (std::size_t i = 0; i < c.files.size(); ++i) {
    std::ofstream out(orbilo::storetools::storeFileName(base, static_cast<int>(i) - 1), std::ios::binary);
    out.write(reinterpret_cast<const char*>(c.files[i].data()),
              static_cast<std::streamsize>(c.files[i].size()));
  }
}

// The files of an input are written under the scratch name "s" whatever
// name their headers carry (the seeds' stores had other names), so a header
// name of another file says nothing about the engine.
bool foreignName(const std::string& line) {
  return line.find(" passt nicht zur Datei ") != std::string::npos;
}

bool soundApartFromNames(const std::string& base) {
  const auto report = orbilo::storetools::checkStore(base);
  for (const auto& line : report.violations.lines())
    if (!foreignName(line)) return false;
  return report.violations.count() == report.violations.lines().size();
}

bool oracleOn() {
  const char* v = std::getenv("ORBILO_FUZZ_ORACLE");
  return !v || std::string(v) != "0";
}

// Repair promises sound indexes, counters, free lists and open marks; the
// rest of a damaged data file (its name, constant, reserved bytes, record
// size fields, the tail of the key-descriptor record) it may leave as it was.
bool blameRepair(const std::string& line) {
  if (line.rfind("s.dt: ", 0) != 0) return true;
  constexpr const char* kRecomputed[] = {"Öffnungsmarke", "Freiliste", "usedCount"};
  for (const char* phrase : kRecomputed)
    if (line.find(phrase) != std::string::npos) return true;
  return false;
}

void require(const std::string& base, const char* after, bool repaired) {
  if (!oracleOn()) return;
  const auto report = orbilo::storetools::checkStore(base);
  bool broken = false;
  for (const auto& line : report.violations.lines())
    broken |= !foreignName(line) && (!repaired || blameRepair(line));
  if (!broken) return;
  std::fprintf(stderr, "store unsound after %s:\n", after);
  for (const auto& line : report.violations.lines()) std::fprintf(stderr, "  %s\n", line.c_str());
  std::abort();
}

// After an injected failure: inconsistent is allowed only when marked so.
void requireMarkedIfUnsound(const std::string& base) {
  if (!oracleOn()) return;
  const auto report = orbilo::storetools::checkStore(base);
  for (const auto& line : report.violations.lines())
    if (line.find("Öffnungsmarke gesetzt") != std::string::npos) return;
  require(base, "an injected I/O failure, with every file marked clean", false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Scratch scratch;
  const std::string base = scratch.base();
  const auto c = orbilo::storefuzz::splitInput({data, size});
  writeFiles(base, c);
  const bool soundBefore = soundApartFromNames(base);

  static const bool faults = orbilo::storefuzz::faultsWanted();
  orbilo::storefuzz::FaultyFileSystem files(faults ? c.faultAt() : 0, faults && c.partialFault());
  // Inputs of odd length run with the engine's default cache, the others
  // with five slots, which evict and write back on every small store: both
  // sizes see every kind of input, and an input always runs the same way.
  orbilo::store::StoreEngine engine(
      files, size % 2 == 1 ? orbilo::store::kDefaultCacheSlots : orbilo::store::kSmallCacheSlots);
  (void)engine.probe(base);  // must neither crash nor block on any input
  int handle = engine.btOpen(base);
  if (handle <= 0 && engine.btRepair(base) == 1) {
    require(base, "btRepair", true);
    handle = engine.btOpen(base);
  }
  if (handle <= 0) return 0;
  std::string current = base;
  bool truncated = false;
  handle = orbilo::storefuzz::runScript(engine, handle, current, c.script, truncated);
  if (handle > 0) engine.btClose(handle);
  if (truncated || (!soundBefore && current == base)) return 0;
  if (files.injected())
    requireMarkedIfUnsound(current);
  else
    require(current, "the script", false);
  return 0;
}
