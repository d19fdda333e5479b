// icsbench: the iCalendar exchange of the large benchmark file (100000
// appointments, 200 fixed appointments) both ways. The export writes the
// whole file (and one object's month) into DIR/bench.ics as the events
// come; the import reads that file into a fresh appointment file with the
// same time division and names. Prints milliseconds, events and bytes; run
// each way under /usr/bin/time -v for its peak memory.
//
// icsbench [export|import|beide] [DIR]   (default: beide, ./icsbench)

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "appointments/ical/ics_export.h"
#include "appointments/ical/ics_import.h"
#include "bench/options/bench_options.h"
#include "bench/planner/big_file.h"
#include "platform/console/input_file.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "store/access/record_access.h"
#include "store/engine/store_engine.h"

namespace {

using namespace orbilo;
using Clock = std::chrono::steady_clock;

// Index 0 is the topic row and 1 to 10 are the hours, so an index here equals the slot number in
// the big file's keys. Export and import are both given this list and so work with the same slots.
const std::vector<std::string> kLabels{"Thema", "08.00", "09.00", "10.00", "11.00", "12.00",
                                       "13.00", "14.00", "15.00", "16.00", "17.00"};

double msSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Opens the big file once and runs both exports on that handle. A failed export is marked in its
// row of the table and does not stop the next one.
int exportRuns(store::RecordAccess& access, const std::filesystem::path& dir) {
  const int file = access.recOpen((dir / "bench").string());
  if (file <= 0) {
    std::fputs("icsbench: bench.dt lässt sich nicht öffnen\n", stderr);
    return 1;
  }
  // Empty dates and object 0 leave the export unlimited; the first entry limits it to one object
  // and 30 days. The second target, bench.ics, is the file importRun reads.
  const struct {
    const char* what;
    appointments::ical::IcsExportRequest r;
    const char* target;
  } runs[] = {
      {"Objekt 851, Juni 2004", {"20040601", "20040630", 851, "bench", {}}, "juni.ics"},
      {"ganze Datei", {"", "", 0, "bench", {}}, "bench.ics"},
  };
  std::printf("%-28s %10s %10s %12s\n", "Export", "Termine", "ms", "Bytes");
  for (const auto& run : runs) {
    const auto t = Clock::now();
    std::ofstream out(dir / run.target, std::ios::binary | std::ios::trunc);
    std::size_t bytes = 0;
    const appointments::ical::IcsExport ics =
        appointments::ical::exportIcsTo(access, file, kLabels, run.r, [&](std::string_view piece) {
          // Bytes are counted before the write, so the column shows what the export handed over.
          // The returned stream state tells the export whether the piece could be written.
          bytes += piece.size();
          return static_cast<bool>(out.write(piece.data(), static_cast<std::streamsize>(piece.size())));
        });
    // Closing flushes the stream's buffer before msSince is called below, so the time covers the
    // whole output.
    out.close();
    std::printf("%-28s %10d %10.1f %12zu%s\n", run.what, ics.events, msSince(t), bytes,
                ics.ok && ics.written ? "" : "  (fehlgeschlagen)");
  }
  access.recClose(file);
  return 0;
}

int importRun(store::StoreEngine& engine, store::RecordAccess& access, const std::filesystem::path& dir) {
  const std::string base = (dir / "import").string();
  // Files left by an earlier run go first, so the import does not meet its own old records; remove
  // does not throw when a file is missing.
  for (const char* ext : {".dt", ".nx0", ".nx1"}) std::filesystem::remove(base + ext);
  if (appointments::createAppointmentStore(engine, base) != 1) {
    std::fputs("icsbench: import.dt lässt sich nicht anlegen\n", stderr);
    return 1;
  }
  const int file = access.recOpen(base);
  const int source = access.recOpen((dir / "bench").string());
  if (file <= 0 || source <= 0) return 1;
  // The same object names, so that the events land where they came from.
  appointments::AppointmentRecord name, probe;
  for (int o = appointments::kFirstObject; o <= appointments::kLastObject; ++o) {
    name.clear();
    name.setPrimaryKey(appointments::objectNameKey(o));
    // An object without a name record in the source is skipped: the && reaches writeOrAdd only
    // after a successful read.
    if (access.recRead(source, name.data()) == 1 && appointments::writeOrAdd(access, file, name, probe) != 1)
      return 1;
  }
  access.recClose(source);
  // The clock starts after the names are copied and the source is closed, so only opening the
  // input and the import itself are timed.
  const auto t = Clock::now();
  const console::InputStream in =
      console::openInputFile((dir / "bench.ics").string(), appointments::ical::kMaxIcsBytes);
  if (!in.ok()) {
    std::fprintf(stderr, "icsbench: %s (erst: icsbench export)\n", in.error.c_str());
    return 1;
  }
  const appointments::ical::IcsImportReport report =
      appointments::ical::importIcs(access, file, kLabels, *in.stream, {});
  std::printf("%-28s %10s %10s %12s\n", "Import", "Ereignisse", "ms", "Datensätze");
  std::printf("%-28s %10zu %10.1f %12d%s\n", "bench.ics", report.lines.size(), msSince(t), report.records,
              report.error.empty() ? "" : "  (fehlgeschlagen)");
  access.recClose(file);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::BenchArgs args = bench::readBenchArgs(
      argc, argv,
      "Aufruf: icsbench [export|import|beide] [VERZEICHNIS]\n"
      "Misst den iCalendar-Export einer großen Termindatei in VERZEICHNIS (Vorgabe: ./icsbench) nach\n"
      "VERZEICHNIS/bench.ics und den Import dieser Datei in eine neue Termindatei (Vorgabe: beide).\n",
      {}, false, 2);
  std::vector<std::string> positional = args.positional;
  std::string mode = "beide";
  // The first word counts as the mode only when it is one of these three; otherwise it is the
  // directory. So "icsbench data" runs both ways in data, and a directory called export has to
  // follow a mode or be written ./export.
  if (!positional.empty() &&
      (positional.front() == "export" || positional.front() == "import" || positional.front() == "beide")) {
    mode = positional.front();
    positional.erase(positional.begin());
  }
  const std::filesystem::path dir = !positional.empty() ? std::filesystem::path(positional[0])
                                                        : std::filesystem::current_path() / "icsbench";
  std::filesystem::create_directories(dir);
  // Returns at once when bench.dt is already in the directory; otherwise the files are built here,
  // outside both timings.
  if (!bench::makeBigFiles(dir.string())) {
    std::fputs("icsbench: die Testdateien lassen sich nicht anlegen\n", stderr);
    return 1;
  }
  store::StoreEngine engine;
  store::RecordingSink sink;
  store::RecordAccess access(engine, sink, [&] { return static_cast<int>(kLabels.size()); });
  // The export comes first because the import reads the bench.ics it writes. With import alone,
  // that file must exist from an earlier run.
  if (mode != "import" && exportRuns(access, dir) != 0) return 1;
  if (mode != "export" && importRun(engine, access, dir) != 0) return 1;
  return 0;
}
