// alarmbench: the alarm search on a file of 100000 appointments (five
// objects, ten slots a day, 2000 days from 01.01.2000, every tenth with an
// alarm) and 200 fixed appointments with alarms.
//
//   TimerTick       both searches in Test mode at 09:00 on a busy day, as a
//                   due tick runs them (goal: under 1 ms)
//   TimerTickFill   both in Fill mode into a list at the same moment
//   CatchUpYear     the catch-up over the 366 days to that day (goal: under 200 ms)
//
//   alarmbench [--dir DIR] [benchmark options]   the file is made once in DIR
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unordered_set>

#include "alarms/search/alarm_search.h"
#include "alarms/search/catch_up.h"
#include "bench/options/bench_options.h"
#include "calendar/date_calc.h"
#include "records/appointments/alarm_word.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "records/appointments/settings_records.h"
#include "store/access/message_sink.h"
#include "store/access/record_access.h"
#include "store/engine/store_engine.h"

namespace {

using namespace orbilo;
using appointments::AlarmWord;
using appointments::AppointmentRecord;

constexpr int kDays = 2000;
constexpr int kObjects = 5;
constexpr int kSlots = 10;
constexpr int kFixed = 200;
const calendar::LocalDateTime kMoment{2004, 6, 15, 9, 0, 3};

class CountingSink final : public alarms::AlarmSink {
 public:
  void clearLines() override { lines.clear(); }
  bool hasLine(const std::string& line) const override { return lines.count(line) != 0; }
  void addLine(const std::string& line) override { lines.insert(line); }
  void showNow(const std::string&) override {}
  void alarmsBuilt() override {}
  std::unordered_set<std::string> lines;
};

struct BigFile {
  store::StoreEngine engine;
  store::RecordingSink messages;
  store::RecordAccess access{engine, messages, [] { return kSlots + 1; }};
  alarms::AlarmSearchFlags flags;
  int handle = 0;
};

bool add(BigFile& f, AppointmentRecord& rec) { return f.engine.btAdd(f.handle, rec.data()) == 1; }

bool makeFile(BigFile& f, const std::string& base) {
  if (appointments::createAppointmentStore(f.engine, base) < 0) return false;
  const bool fresh = !std::filesystem::exists(base + ".filled");
  f.handle = f.access.recOpen(base);
  if (f.handle <= 0) return false;
  if (!fresh) return true;
  AppointmentRecord rec;
  appointments::makeTimeDivisionRecord(rec, {"1.00", "08.00", "17.00"});
  if (!add(f, rec)) return false;
  calendar::DateCalc day;
  (void)day.parse("01.01.2000");  // a valid date: cannot fail
  int n = 0;
  for (int d = 0; d < kDays; ++d, (void)day.shiftDays(1)) {  // 2000 days from 2000 stay in range
    for (int o = 0; o < kObjects; ++o) {
      for (int s = 1; s <= kSlots; ++s, ++n) {
        rec.clear();
        char label[8];
        std::snprintf(label, sizeof label, "%02d.00", 7 + s);
        rec.setDateText(day.sortTextView());
        rec.setTimeText(label);
        (void)rec.setText("Termin " + std::to_string(n));  // short ASCII: fits
        if (n % 10 == 0) rec.setAlarmWord(AlarmWord::pack(n % 8, 5 * (1 + n % 12), 420 + n % 60).raw());
        appointments::buildAppointmentKey(rec, 851 + o, day.weekday, s, 160);
        if (!add(f, rec)) return false;
      }
    }
  }
  for (int i = 0; i < kFixed; ++i) {
    rec.clear();
    const int first = 1 + i % kSlots;
    appointments::buildFixedKey(rec, {851 + i % 6, static_cast<std::uint8_t>(1 + i % 127), "20000103",
                                      "20051231", 1 + i % 4, first, first});
    rec.primaryKeyBytes()[13] = static_cast<std::uint8_t>('0' + i % 7);  // first days 03. to 09.01.
    char label[8];
    std::snprintf(label, sizeof label, "%02d.00", 7 + first);
    rec.setTimeText(label);
    (void)rec.setText("Fest " + std::to_string(i));  // short ASCII: fits
    rec.setAlarmWord(AlarmWord::pack(i % 8, 5 * (1 + i % 12), 420).raw());
    if (!add(f, rec)) return false;
  }
  if (f.engine.btSync(f.handle) != 1) return false;
  std::FILE* mark = std::fopen((base + ".filled").c_str(), "w");
  if (mark) std::fclose(mark);
  return true;
}

BigFile* file = nullptr;

void TimerTick(benchmark::State& state) {
  alarms::AlarmSearch search(file->access, &file->engine, file->handle, file->flags);
  for (auto _ : state) {
    int due = search.findDueAlarms(nullptr, alarms::SearchMode::Test, kMoment);
    if (!due) due = search.findDueFixedAlarms(nullptr, alarms::SearchMode::Test, kMoment);
    benchmark::DoNotOptimize(due);
  }
}
BENCHMARK(TimerTick)->Unit(benchmark::kMicrosecond);

void TimerTickFill(benchmark::State& state) {
  alarms::AlarmSearch search(file->access, &file->engine, file->handle, file->flags);
  CountingSink sink;
  for (auto _ : state) {
    // Fill reports 1 whatever it finds; the lines are counted.
    (void)search.findDueAlarms(&sink, alarms::SearchMode::Fill, kMoment);
    (void)search.findDueFixedAlarms(&sink, alarms::SearchMode::Fill, kMoment);
  }
  state.counters["lines"] = static_cast<double>(sink.lines.size());
}
BENCHMARK(TimerTickFill)->Unit(benchmark::kMicrosecond);

void CatchUpYear(benchmark::State& state) {
  alarms::AlarmSearch search(file->access, &file->engine, file->handle, file->flags);
  const auto span = alarms::catchUpSpan("20030616", kMoment);
  std::size_t lines = 0;
  for (auto _ : state) {
    CountingSink sink;
    alarms::runCatchUp(search, sink, *span, kMoment);
    lines = sink.lines.size();
  }
  state.counters["days"] = span->days;
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(CatchUpYear)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const bench::BenchArgs args = bench::readBenchArgs(
      argc, argv,
      "Aufruf: alarmbench [--dir VERZEICHNIS] [--benchmark_...]\n"
      "Misst die Alarmsuche auf einer großen Termindatei in VERZEICHNIS (Vorgabe: alarmbench-data).\n",
      {{"--dir", true}}, true, 0);
  const std::string dir = args.has("--dir") ? args.values.at("--dir") : "alarmbench-data";
  std::filesystem::create_directories(dir);
  BigFile big;
  if (!makeFile(big, dir + "/bench")) {
    std::fprintf(stderr, "alarmbench: Datei konnte nicht angelegt werden: %s\n",
                 big.engine.btError().c_str());
    return 1;
  }
  file = &big;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  (void)big.access.recClose(big.handle);  // the benchmarks only read it
  return 0;
}
