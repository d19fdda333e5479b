// viewsbench: how fast the views redraw where the user scrolls.
//
//   viewsbench [--dir DIR] [benchmark flags]
//
// On the planner's big file (100000 appointments, 200 fixed appointments),
// in a 1920 x 1080 overview at section width 2 (the most cells): the grid
// rebuild that every scroll step runs, and the paint of that grid; then the
// month and the year calendar's paint. Goal for each: under 16 ms, one frame.
// Paints go into an image at device pixel ratio 1 and 2.
//
// The calendars mark the days with appointments of object 851: month/marks
// and year/marks time the walk that reads them and counts each day's
// appointments (one month, twelve months), month/paint_marked and
// year/paint_marked the walk and the paint together, as a change of month or
// of data costs them.
//
// The files are made in DIR (default ./plannerbench-data, shared with
// plannerbench) on the first run and reused afterwards.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <string>

#include "appointments/dayrows/slot_labels.h"
#include "appstate/app_state.h"
#include "bench/options/bench_options.h"
#include "big_file.h"
#include "platform/qt/platform_services.h"
#include "records/appointments/settings_records.h"
#include "views/calendars/busy_days.h"
#include "views/calendars/calendar_painters.h"
#include "views/layout/overview_layout.h"
#include "views/overview/overview_grid.h"
#include "views/overview/overview_painter.h"

namespace {

using namespace orbilo;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Holds the opened big file with the application state that the benchmarks read. Opening and
// reading the time division happen once, outside every timed loop. The constructor reports no
// error, so main has to ask ready() before it uses the object.
class BigFileWorld {
 public:
  explicit BigFileWorld(const std::string& dir) : state(clock, platform) {
    // The order counts: open the file, put the key of the time division into workRecord, select
    // index 0, then read. recRead gets the same record as key and as buffer, so afterwards
    // workRecord holds the division's texts.
    state.appointmentStore = state.access.recOpen(dir + "/bench");
    state.workRecord.setPrimaryKey(appointments::kTimeDivisionKey);
    (void)state.access.select(state.appointmentStore, 0);  // a failed open shows in ready()
    if (state.access.recRead(state.appointmentStore, state.workRecord.data()) == 1) {
      const auto labels =
          appointments::slotLabelsFromTexts(appointments::timeDivisionTextsOf(state.workRecord));
      // Set only if the texts make valid labels. Otherwise the state keeps the slot count it
      // started with, which ready() tests.
      if (labels) state.setSlotLabels(*labels);
    }
    // Loaded once at scale 1; the paints at pixel ratio 2 use the same bitmaps.
    state.loadRowBitmaps(1.0);
  }
  ~BigFileWorld() { (void)state.engine.btClose(state.appointmentStore); }  // read only: nothing to lose
  [[nodiscard]] bool ready() const { return state.appointmentStore > 0 && state.slotCount > 1; }

  // Measures text with the application's font, so a QApplication must exist. The lambda holds its
  // own copy of the font metrics and stays valid after this function returns. Labels are read as
  // Latin-1, one character per byte.
  views::OverviewGeometry geometry() const {
    const QFontMetrics fm(QApplication::font());
    const views::TextMetrics metrics{
        [fm](std::string_view t) {
          return fm.horizontalAdvance(QString::fromLatin1(t.data(), qsizetype(t.size())));
        },
        fm.height()};
    return views::layoutOverview(kWidth, kHeight, metrics, 2, state.slotCount, 1);
  }
  // Hands over the engine and the store handle and not a prepared list, so each call reads the
  // appointments again. The number of days and slots comes from g; the grid has to be painted with
  // the same geometry.
  views::OverviewGrid build(const views::OverviewGeometry& g) {
    const views::OverviewSource source{state.engine, state.appointmentStore, state.slotLabels, 851};
    return views::buildOverviewGrid(source, views::dayOfDateText(bench::kBusyDay), 0, g.dayColumns,
                                    g.firstSlot, g.slotRows);
  }

  // The state is constructed with the clock and the platform, so both are declared before it:
  // members are built in this order and destroyed in reverse.
  calendar::SystemClock clock;
  platform::PlatformServices platform;
  shell::AppState state;
};

// Benchmark functions receive nothing but their State, so the data reaches them through this
// pointer. main sets it before the run, and the object lives until main returns.
BigFileWorld* world = nullptr;

const std::array<QColor, 3> kColours{QColor(255, 0, 0), QColor(200, 200, 200), QColor(120, 0, 0)};

void overviewRebuild(benchmark::State& s) {
  const views::OverviewGeometry g = world->geometry();
  std::size_t marked = 0;
  for (auto _ : s) {
    const views::OverviewGrid grid = world->build(g);
    // Reset in each round, so the counter shows the marked cells of one grid and not a sum over
    // all rounds. The count and DoNotOptimize keep the compiler from dropping a grid that nobody
    // uses; the counting is part of the measured time.
    marked = 0;
    for (const auto& day : grid.days)
      for (const auto& cell : day.cells) marked += cell.mark != views::SlotMark::None;
    benchmark::DoNotOptimize(marked);
  }
  s.counters["columns"] = g.dayColumns;
  s.counters["slotRows"] = g.slotRows;
  s.counters["marked"] = double(marked);
}

void overviewPaint(benchmark::State& s) {
  const auto ratio = static_cast<qreal>(s.range(0));
  const views::OverviewGeometry g = world->geometry();
  // Built before the loop, so only the painting is timed.
  const views::OverviewGrid grid = world->build(g);
  const views::OverviewLook look{kColours, &world->state.rowBitmaps};
  // At ratio 2 the image has 3840 x 2160 pixels, four times as many as at ratio 1. The pixel ratio
  // set on it keeps the painter's coordinates at 1920 x 1080, so the same geometry fits both.
  QImage image(QSize(kWidth, kHeight) * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  for (auto _ : s) {
    image.fill(Qt::white);
    // Created in the loop, so it has ended before the next round fills the image, and its setup
    // and end are part of the time.
    QPainter painter(&image);
    views::paintOverview(painter, g, grid, world->state.slotLabels, look);
  }
}

// Leaves busyDays unset, which gives the paints without marks; the paint benchmarks set it
// themselves.
views::CalendarLook calendarLook() {
  views::CalendarLook look;
  look.dayColours = kColours;
  look.plannerDay = views::dayOfDateText(bench::kBusyDay);
  // A fixed day in place of the clock's, so each run paints the same picture. It lies in the month
  // and in the year painted below.
  look.today = views::dayOfDateText("20.06.2004");
  look.showDayOfYear = true;
  look.showHolidayNames = true;
  return look;
}

// Both dates are yyyymmdd and belong to the range. Object 851 is also the one whose grid build()
// makes, so the views show the same data.
views::BusyDays readMarks(const char* first, const char* last) {
  return views::readBusyDays(world->state.engine, world->state.appointmentStore, 851, first, last);
}

void monthMarks(benchmark::State& s) {
  std::size_t days = 0;
  for (auto _ : s) days = readMarks("20040601", "20040630").days().size();
  s.counters["days"] = double(days);
}

void yearMarks(benchmark::State& s) {
  std::size_t days = 0;
  // Twelve months from March 2004, the span that yearPaint lays out. 2005 is no leap year, so the
  // 28th is the last day of February.
  for (auto _ : s) days = readMarks("20040301", "20050228").days().size();
  s.counters["days"] = double(days);
}

void monthPaint(benchmark::State& s) {
  // The two arguments come from Args in main: range(0) is the pixel ratio, range(1) tells whether
  // the days are marked.
  const auto ratio = static_cast<qreal>(s.range(0));
  const bool marked = s.range(1) != 0;
  views::CalendarLook look = calendarLook();
  views::BusyDays busy;
  QImage image(QSize(kWidth, kHeight) * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  for (auto _ : s) {
    if (marked) {
      // Inside the loop because the walk is to be timed with the paint. look keeps only a pointer,
      // so busy is declared outside and must outlive the paint.
      busy = readMarks("20040601", "20040630");
      look.busyDays = &busy;
    }
    // The layout is worked out anew in each round and is therefore part of the time, unlike in
    // overviewPaint.
    const views::MonthLayout layout =
        views::layoutMonth(6, 2004, kWidth, kHeight, calendar::WeekRule::FirstJanuary);
    image.fill(Qt::white);
    QPainter painter(&image);
    views::paintMonth(painter, layout, look);
  }
}

void yearPaint(benchmark::State& s) {
  const auto ratio = static_cast<qreal>(s.range(0));
  const bool marked = s.range(1) != 0;
  views::CalendarLook look = calendarLook();
  views::BusyDays busy;
  const QFontMetrics fm(QApplication::font());
  const views::TextMetrics metrics{
      [fm](std::string_view t) {
        return fm.horizontalAdvance(QString::fromLatin1(t.data(), qsizetype(t.size())));
      },
      fm.height()};
  // The height follows the font: with a line height of 15 the image is 240 units high, 480 pixels
  // at ratio 2.
  QImage image(QSize(kWidth, 16 * fm.height()) * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  for (auto _ : s) {
    if (marked) {
      busy = readMarks("20040301", "20050228");
      look.busyDays = &busy;
    }
    // Month and year must agree with the dates given to readMarks above, or marks would be read
    // for days that are not shown.
    const views::YearLayout layout = views::layoutYear(3, 2004, kWidth, metrics);
    image.fill(Qt::white);
    QPainter painter(&image);
    views::paintYear(painter, layout, look);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<bench::BenchOption> own{{"--dir", true}};
  const bench::BenchArgs args =
      bench::readBenchArgs(argc, argv,
                           "Aufruf: viewsbench [--dir VERZEICHNIS] [--benchmark_...]\n"
                           "Misst Monats- und Jahreskalender und die grafische Übersicht auf einer\n"
                           "großen Termindatei in VERZEICHNIS (Vorgabe: plannerbench-data).\n",
                           own, true, 0);
  const std::string dir = args.has("--dir") ? args.values.at("--dir") : "plannerbench-data";
  // Takes --dir and its value out, so the benchmark library sees only its own flags. Both calls
  // use the same list of options and so agree on what belongs to this program.
  std::vector<char*> rest = bench::withoutOwnOptions(argc, argv, own);
  // Must come before the QApplication, which chooses its platform plugin when it is constructed.
  // Offscreen needs no display; a value set by the user wins.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt sees only the program name and leaves the other arguments alone. QApplication keeps a
  // reference to this count, so the variable has to live as long as app.
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  if (!bench::makeBigFiles(dir)) {
    std::fprintf(stderr, "viewsbench: die Testdateien in %s ließen sich nicht anlegen\n", dir.c_str());
    return 1;
  }
  // Declared after app and so destroyed before it: the state's bitmaps are gone and the file is
  // closed while Qt is still running.
  BigFileWorld big(dir);
  if (!big.ready()) {
    std::fprintf(stderr, "viewsbench: %s/bench.dt ist nicht lesbar\n", dir.c_str());
    return 1;
  }
  world = &big;
  benchmark::RegisterBenchmark("overview/grid_rebuild", overviewRebuild)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("overview/paint", overviewPaint)
      ->Arg(1)
      ->Arg(2)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("month/marks", monthMarks)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("year/marks", yearMarks)->Unit(benchmark::kMillisecond);
  // Registers each calendar's paint without and with marks, at both ratios, under names that
  // --benchmark_filter can tell apart. Args lists the ratio first and marked second, the order in
  // which the functions read them.
  for (const int marked : {0, 1}) {
    const char* month = marked ? "month/paint_marked" : "month/paint";
    const char* year = marked ? "year/paint_marked" : "year/paint";
    benchmark::RegisterBenchmark(month, monthPaint)
        ->Args({1, marked})
        ->Args({2, marked})
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(year, yearPaint)
        ->Args({1, marked})
        ->Args({2, marked})
        ->Unit(benchmark::kMillisecond);
  }
  int benchArgc = static_cast<int>(rest.size());
  // Removes the flags it knows from the array and lowers the count, so it needs a variable it can
  // change.
  benchmark::Initialize(&benchArgc, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
