// icsbench: the iCalendar export of the large benchmark file (100000
// appointments, 200 fixed appointments), the whole file and one object's
// month. Prints milliseconds and events; the goal for the whole file is
// under 2 s.
//
// icsbench [DIR]   (default: a fresh directory below the current one)

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "appointments/ical/ics_export.h"
#include "bench/options/bench_options.h"
#include "bench/planner/big_file.h"
#include "store/access/record_access.h"
#include "store/engine/store_engine.h"

namespace {

using namespace orbilo;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

}  // namespace

int main(int argc, char** argv) {
  const bench::BenchArgs args = bench::readBenchArgs(
      argc, argv,
      "Aufruf: icsbench [VERZEICHNIS]\n"
      "Misst den iCalendar-Export einer großen Termindatei in VERZEICHNIS (Vorgabe: ./icsbench).\n",
      {}, false, 1);
  const std::filesystem::path dir = !args.positional.empty() ? std::filesystem::path(args.positional[0])
                                                             : std::filesystem::current_path() / "icsbench";
  std::filesystem::create_directories(dir);
  if (!bench::makeBigFiles(dir.string())) {
    std::fputs("icsbench: die Testdateien lassen sich nicht anlegen\n", stderr);
    return 1;
  }
  store::StoreEngine engine;
  store::RecordingSink sink;
  const std::vector<std::string> labels{"Thema", "08.00", "09.00", "10.00", "11.00", "12.00",
                                        "13.00", "14.00", "15.00", "16.00", "17.00"};
  store::RecordAccess access(engine, sink, [&] { return static_cast<int>(labels.size()); });
  const int file = access.recOpen((dir / "bench").string());
  if (file <= 0) {
    std::fputs("icsbench: bench.dt lässt sich nicht öffnen\n", stderr);
    return 1;
  }
  const struct {
    const char* what;
    appointments::ical::IcsExportRequest r;
  } runs[] = {
      {"ganze Datei", {"", "", 0, "bench"}},
      {"Objekt 851, Juni 2004", {"20040601", "20040630", 851, "bench"}},
  };
  std::printf("%-28s %10s %10s %12s\n", "Export", "Termine", "ms", "Bytes");
  for (const auto& run : runs) {
    const auto t = Clock::now();
    const appointments::ical::IcsExport ics = appointments::ical::exportIcs(access, file, labels, run.r);
    std::printf("%-28s %10d %10.1f %12zu%s\n", run.what, ics.events, msSince(t), ics.text.size(),
                ics.ok ? "" : "  (fehlgeschlagen)");
  }
  access.recClose(file);
  return 0;
}
