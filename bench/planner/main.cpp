// plannerbench: how fast the planner is where the user waits for it.
//
//   plannerbench [--dir DIR] [--starts N] [benchmark flags]
//
// 1. fillPlannerRows for one busy day on a file of 100000 appointments and
//    200 fixed appointments (Google Benchmark; goal: well under one frame,
//    16 ms).
// 2. The time from the start of the program to the planner shown, measured
//    in N fresh processes on the same file (goal: under 0.5 s). Each child
//    runs the real start-up (QApplication, state, address file, settings
//    block, the file opened, command 201) in its own home below DIR.
//
// The files are made in DIR (default ./plannerbench-data) on the first run
// and reused afterwards.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QProcess>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "appointments/dayrows/fill_rows.h"
#include "appointments/dayrows/slot_labels.h"
#include "appstate/app_state.h"
#include "bench/options/bench_options.h"
#include "big_file.h"
#include "platform/qt/instance_lock.h"
#include "platform/qt/platform_services.h"
#include "records/appointments/settings_records.h"
#include "shell/app/main_window.h"
#include "shell/app/startup.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  std::string dir = "plannerbench-data";
  int starts = 10;
  bool child = false;
};

// The state of a running planner on the big file, without any window.
class RowsWorld {
 public:
  RowsWorld(const std::string& dir) : state(clock, platform) {
    state.appointmentStore = state.access.recOpen(dir + "/bench");
    state.addressStore = state.access.recOpen(dir + "/adressen");
    state.workRecord.setPrimaryKey(orbilo::appointments::kTimeDivisionKey);
    (void)state.access.select(state.appointmentStore, 0);  // a failed open shows in ready()
    if (state.access.recRead(state.appointmentStore, state.workRecord.data()) == 1) {
      const auto labels = orbilo::appointments::slotLabelsFromTexts(
          orbilo::appointments::timeDivisionTextsOf(state.workRecord));
      if (labels) state.setSlotLabels(*labels);
    }
  }
  ~RowsWorld() {
    // The bench only read the files: nothing to lose in a failed close.
    (void)state.engine.btClose(state.appointmentStore);
    (void)state.engine.btClose(state.addressStore);
  }
  [[nodiscard]] bool ready() const { return state.appointmentStore > 0 && state.slotCount == 11; }

  orbilo::calendar::SystemClock clock;
  orbilo::platform::PlatformServices platform;
  orbilo::shell::AppState state;
};

void fillRows(benchmark::State& s, RowsWorld& world, bool allSlots) {
  int rows = 0;
  for (auto _ : s) {
    rows = orbilo::appointments::fillPlannerRows(world.state, 851, orbilo::bench::kBusyDay, allSlots);
    benchmark::DoNotOptimize(rows);
  }
  s.counters["rows"] = rows;
}

// One start of the planner, in this process: prints the milliseconds from
// main() to the planner shown.
int runChild(int argc, char** argv, Clock::time_point begin) {
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  orbilo::platform::InstanceLock lock(QStringLiteral("orbilo"));
  if (!lock.tryAcquire()) return 3;
  orbilo::calendar::SystemClock clock;
  orbilo::platform::PlatformServices platform;
  platform.startLauncher();
  orbilo::shell::AppState state(clock, platform);
  orbilo::shell::MainWindow mainWindow(state);
  orbilo::shell::StartupOptions options;
  options.commandLine = "bench.dt";
  options.programPath = QCoreApplication::applicationFilePath().toStdString();
  options.infoBox = [](QWidget*) {};
  if (!orbilo::shell::startProgram(state, mainWindow, options)) return 4;
  while (!(state.plannerWindow && state.plannerWindow->isVisible())) QApplication::processEvents();
  QApplication::processEvents();  // the first paint
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
  std::printf("%.1f\n", ms);
  delete state.plannerWindow.data();
  orbilo::shell::endOfRun(state);
  return state.slotCount == 11 ? 0 : 5;
}

void measureStarts(const Options& o, const char* self) {
  const std::filesystem::path home = std::filesystem::absolute(o.dir) / "home";
  std::filesystem::create_directories(home / "runtime");
  std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), QString::fromStdString(home.string()));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString((home / ".config").string()));
  env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((home / ".local/share").string()));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString((home / "runtime").string()));
  if (!env.contains(QStringLiteral("DISPLAY")))
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

  std::vector<double> times;
  for (int i = 0; i < o.starts; ++i) {
    QProcess child;
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(QString::fromStdString(std::filesystem::absolute(o.dir).string()));
    child.start(QString::fromLocal8Bit(self), {QStringLiteral("--child")});
    if (!child.waitForFinished(30000) || child.exitCode() != 0) {
      std::fprintf(stderr, "plannerbench: start %d failed (exit %d)\n", i, child.exitCode());
      continue;
    }
    times.push_back(child.readAllStandardOutput().trimmed().toDouble());
  }
  if (times.empty()) return;
  std::sort(times.begin(), times.end());
  std::printf("start to planner shown (%zu starts): median %.1f ms, min %.1f ms, max %.1f ms\n", times.size(),
              times[times.size() / 2], times.front(), times.back());
}

Options parseOwn(int& argc, char** argv) {
  Options o;
  int out = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--child")
      o.child = true;
    else if (a == "--dir" && i + 1 < argc)
      o.dir = argv[++i];
    else if (a == "--starts" && i + 1 < argc)
      o.starts = std::max(1, std::atoi(argv[++i]));
    else
      argv[out++] = argv[i];
  }
  argc = out;
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Clock::time_point begin = Clock::now();
  (void)orbilo::bench::readBenchArgs(
      argc, argv,
      "Aufruf: plannerbench [--dir VERZEICHNIS] [--starts N] [--benchmark_...]\n"
      "Misst das Füllen der Planerzeilen und den Start bis zum sichtbaren Planer auf einer großen\n"
      "Termindatei in VERZEICHNIS (Vorgabe: plannerbench-data).\n",
      {{"--dir", true}, {"--starts", true}, {"--child", false}}, true, 0);
  const Options o = parseOwn(argc, argv);
  if (o.child) return runChild(argc, argv, begin);

  if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::filesystem::create_directories(o.dir);
  std::printf("plannerbench: files in %s ...\n", o.dir.c_str());
  if (!orbilo::bench::makeBigFiles(o.dir)) {
    std::fprintf(stderr, "plannerbench: the files could not be made\n");
    return 1;
  }
  {
    RowsWorld world(o.dir);
    if (!world.ready()) {
      std::fprintf(stderr, "plannerbench: the file could not be opened\n");
      return 1;
    }
    benchmark::RegisterBenchmark("fillPlannerRows/allSlots", [&world](benchmark::State& s) {
      fillRows(s, world, true);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("fillPlannerRows/occupiedOnly", [&world](benchmark::State& s) {
      fillRows(s, world, false);
    })->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  measureStarts(o, argv[0]);
  return 0;
}
