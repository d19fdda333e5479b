// icsreadbench: each iCalendar file read and planned against a fresh
// appointment file, as the import does before it writes. Prints
// milliseconds, report lines and planned records a file; the goal is under
// 2 s for every file of the hostile set.
//
// icsreadbench [DATEI.ics | VERZEICHNIS]...   (default: the hostile set of the tests)

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "appointments/ical/ics_import.h"
#include "bench/options/bench_options.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "store/access/record_access.h"
#include "store/engine/store_engine.h"

namespace {

namespace fs = std::filesystem;
using namespace orbilo;
using Clock = std::chrono::steady_clock;

std::vector<fs::path> icsFiles(const std::vector<std::string>& given) {
  std::vector<fs::path> files;
  // The conditional yields a vector by value, either a copy of the given paths or the single
  // default path, and the range-for keeps it alive for the whole loop.
  for (const std::string& g : given.empty() ? std::vector<std::string>{ORBILO_HOSTILE_ICS} : given) {
    // A path that is no directory is taken as it is, whatever its extension.
    if (!fs::is_directory(g)) {
      files.emplace_back(g);
      continue;
    }
    // Looks at the directory's own entries, not at those of subdirectories, and the extension must
    // match exactly: a.ics is taken, a.ICS is not.
    for (const auto& entry : fs::directory_iterator(g))
      if (entry.path().extension() == ".ics") files.push_back(entry.path());
  }
  // directory_iterator gives no fixed order; sorting keeps the rows of the table comparable
  // between runs.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::BenchArgs args = bench::readBenchArgs(
      argc, argv,
      "Aufruf: icsreadbench [DATEI.ics | VERZEICHNIS]...\n"
      "Misst Lesen und Planen eines iCalendar-Imports für jede Datei (Vorgabe: die feindseligen "
      "Testdateien).\n",
      {}, false, 1000);
  // The process id keeps benchmarks that run at the same time out of each other's stores.
  const fs::path dir = fs::temp_directory_path() / ("icsreadbench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::vector<std::string> labels{"Thema", "08.00", "09.00", "10.00", "11.00", "12.00",
                                        "13.00", "14.00", "15.00", "16.00", "17.00"};
  std::printf("%-36s %10s %8s %10s\n", "Datei", "ms", "Zeilen", "Datensätze");
  double worst = 0;
  for (const fs::path& file : icsFiles(args.positional)) {
    std::ifstream in(file, std::ios::binary);
    // The file is read in full and in binary before the clock starts, so disk time is not measured
    // and line ends stay as they are.
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Engine and access are new for each file, so no open handle or engine state carries over from
    // the one before.
    store::StoreEngine engine;
    store::RecordingSink sink;
    store::RecordAccess access(engine, sink, [&] { return static_cast<int>(labels.size()); });
    const std::string base = (dir / file.stem()).string();
    if (appointments::createAppointmentStore(engine, base) != 1) return 1;
    const int handle = access.recOpen(base);
    if (handle <= 0) return 1;
    appointments::AppointmentRecord name, probe;
    name.setPrimaryKey(appointments::objectNameKey(851));
    (void)name.setTextUtf8("Bench");
    if (appointments::writeOrAdd(access, handle, name, probe) != 1) return 1;
    // Only planIcsImport is timed; the store is created and the object name written by now.
    const Clock::time_point start = Clock::now();
    const appointments::ical::IcsImportPlan plan =
        appointments::ical::planIcsImport(access, handle, labels, text, {});
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    worst = std::max(worst, ms);
    std::printf("%-36s %10.1f %8zu %10zu\n", file.filename().c_str(), ms, plan.report.lines.size(),
                plan.records.size());
    (void)access.recClose(handle);
  }
  // Each handle was closed at the end of its pass, so the stores can be removed together.
  fs::remove_all(dir);
  std::printf("längste Datei: %.1f ms\n", worst);
  return 0;
}
