// probebench: what the question "may this store be opened?" costs on the
// planner's big file (100000 appointments, bench/planner/big_file.h), beside
// the open itself.
//
//   probebench [--dir DIR] [benchmark flags]
//
// probe/plain is the probe as the tools without a layout ask it, probe/layout
// the planner's (with the appointment file's keys); both read the header of
// every file, record 1, and per index the pages along the first and the last
// children from the root. open/read_only opens and closes the store for
// reading, which the probe precedes at every open. The files are made in DIR
// (default ./plannerbench-data, shared with plannerbench) on the first run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/options/bench_options.h"
#include "big_file.h"
#include "records/appointments/appointment_store.h"
#include "store/engine/store_engine.h"

namespace {

std::string base;

void probePlain(benchmark::State& state) {
  orbilo::store::StoreEngine engine;
  for (auto _ : state) benchmark::DoNotOptimize(engine.probe(base).state);
}

void probeLayout(benchmark::State& state) {
  orbilo::store::StoreEngine engine;
  const auto& layout = orbilo::appointments::appointmentLayout();
  for (auto _ : state) benchmark::DoNotOptimize(engine.probe(base, layout).state);
}

void openReadOnly(benchmark::State& state) {
  orbilo::store::StoreEngine engine;
  for (auto _ : state) {
    const int h = engine.btOpenReadOnly(base);
    if (h <= 0) state.SkipWithError("open failed");
    (void)engine.btClose(h);
  }
}

BENCHMARK(probePlain)->Name("probe/plain")->Unit(benchmark::kMicrosecond);
BENCHMARK(probeLayout)->Name("probe/layout")->Unit(benchmark::kMicrosecond);
BENCHMARK(openReadOnly)->Name("open/read_only")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const std::vector<orbilo::bench::BenchOption> own{{"--dir", true}};
  const orbilo::bench::BenchArgs args =
      orbilo::bench::readBenchArgs(argc, argv,
                                   "Aufruf: probebench [--dir VERZEICHNIS] [--benchmark_...]\n"
                                   "Misst die Prüfung vor dem Öffnen einer großen Termindatei in\n"
                                   "VERZEICHNIS (Vorgabe: plannerbench-data) neben dem Öffnen selbst.\n",
                                   own, true, 0);
  const std::string dir = args.has("--dir") ? args.values.at("--dir") : "plannerbench-data";
  std::vector<char*> rest = orbilo::bench::withoutOwnOptions(argc, argv, own);
  if (!orbilo::bench::makeBigFiles(dir)) {
    std::fprintf(stderr, "probebench: die Testdateien in %s ließen sich nicht anlegen\n", dir.c_str());
    return 1;
  }
  base = dir + "/bench";
  if (orbilo::store::StoreEngine().probe(base, orbilo::appointments::appointmentLayout()).state !=
      orbilo::store::StoreState::Clean) {
    std::fprintf(stderr, "probebench: %s.dt ist nicht in Ordnung\n", base.c_str());
    return 1;
  }
  int restArgc = static_cast<int>(rest.size());
  benchmark::Initialize(&restArgc, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
