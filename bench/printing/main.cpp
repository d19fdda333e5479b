// printbench: the print layouts on the large benchmark file (100000
// appointments, 200 fixed appointments): a fold sheet for all objects and a
// 31-day list, drawn on the recording surface (the layouts' own cost) and
// into a PDF at 600 dpi (what a print job costs). Prints milliseconds per
// page; the goal is under 50 ms a page, so a month prints without a wait.
//
// printbench [DIR]   (default: a fresh directory below the current one)

#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/options/bench_options.h"
#include "bench/planner/big_file.h"
#include "printing/job/pdf_job.h"
#include "printing/layout/day_list.h"
#include "printing/layout/fold_sheet.h"
#include "printing/layout/recording_surface.h"
#include "store/access/record_access.h"
#include "store/engine/store_engine.h"

namespace {

using namespace orbilo;
using Clock = std::chrono::steady_clock;

// steady_clock never runs backwards, so setting the system clock during a run cannot distort a
// time. The double keeps fractions of a millisecond.
double msSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Both dates are passed on as text. The row numbers 0 to 10 match the eleven labels in main, so a
// label added there needs the loop's bound raised as well. Notes and birthdays are asked for with
// the list layout only.
printing::PrintRequest request(printing::PrintLayout layout, int object, const char* from, const char* to) {
  printing::PrintRequest r;
  r.layout = layout;
  r.object = object;
  r.from = from;
  r.to = to;
  for (int i = 0; i <= 10; ++i) r.rows.push_back(i);
  r.notes = layout == printing::PrintLayout::List;
  r.birthdays = layout == printing::PrintLayout::List;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const bench::BenchArgs args = bench::readBenchArgs(
      argc, argv,
      "Aufruf: printbench [VERZEICHNIS]\n"
      "Misst Layout und PDF beider Drucklayouts auf einer großen Termindatei in VERZEICHNIS\n"
      "(Vorgabe: ./printbench).\n",
      {}, false, 1);
  // Qt chooses its platform here, so the variable has to be set before this line. The 0 passed to
  // setenv leaves a value already in the environment in force.
  QGuiApplication app(argc, argv);
  const std::filesystem::path dir = !args.positional.empty() ? std::filesystem::path(args.positional[0])
                                                             : std::filesystem::current_path() / "printbench";
  std::filesystem::create_directories(dir);
  if (!bench::makeBigFiles(dir.string())) {
    std::fputs("printbench: die Testdateien lassen sich nicht anlegen\n", stderr);
    return 1;
  }
  store::StoreEngine engine;
  store::RecordingSink sink;
  const std::vector<std::string> labels{"Thema", "08.00", "09.00", "10.00", "11.00", "12.00",
                                        "13.00", "14.00", "15.00", "16.00", "17.00"};
  // The callback reads labels by reference whenever it is called, so labels has to outlive access.
  // It answers 11 here.
  store::RecordAccess access(engine, sink, [&] { return static_cast<int>(labels.size()); });
  const int file = access.recOpen((dir / "bench").string());
  const int addresses = access.recOpen((dir / "adressen").string());
  // Only the appointment file is required. Without an address file the run goes on, and the close
  // at the end skips its handle.
  if (file <= 0) {
    std::fputs("printbench: bench.dt lässt sich nicht öffnen\n", stderr);
    return 1;
  }
  printing::PrintSource source(access, file, addresses, labels);

  // Both ends of a range count: 14 to 30 June is 17 days and 1 to 11 July is 11, together 28; 1
  // June to 1 July is 31.
  const struct {
    const char* what;
    printing::PrintRequest r;
  } jobs[] = {
      {"Faltblatt, alle Objekte, 28 Tage",
       request(printing::PrintLayout::FoldSheet, 856, "14.06.2004", "11.07.2004")},
      {"Liste, Objekt 851, 31 Tage", request(printing::PrintLayout::List, 851, "01.06.2004", "01.07.2004")},
  };
  std::printf("%-36s %10s %12s %12s\n", "Ausdruck", "Seiten", "Layout ms/S", "PDF ms/S");
  for (const auto& job : jobs) {
    printing::RecordingSurface surface;
    auto t = Clock::now();
    int pages = 0;
    if (job.r.layout == printing::PrintLayout::FoldSheet) {
      auto day = printing::printDay(job.r.from, {});
      const auto last = printing::printDay(job.r.to, {});
      // Each page drawn returns the day the next page goes on with. The loop ends when there is
      // none or when it lies past the last day. The first page needs no newPage, so four pages
      // take three calls.
      for (bool first = true; day && day->number <= last->number; first = false) {
        if (!first) (void)surface.newPage();  // this surface never refuses a page
        day = printing::drawFoldSheetPage(surface, source, 9583, 13699, job.r, *day);
      }
      pages = surface.pages();
    } else {
      pages = printing::drawList(surface, source, 9583, 13699, job.r).pages;
    }
    const double layoutMs = msSince(t) / pages;
    const std::string pdf = (dir / "bench.pdf").string();
    t = Clock::now();
    const printing::PrintResult result = printing::renderPdf(job.r, source, pdf, [](int) { return true; });
    // A print that failed before its first page reports no pages; the 1 keeps the division
    // defined, and the row is still printed with its failure note.
    const double pdfMs = msSince(t) / std::max(1, result.pages);
    std::printf("%-36s %10d %12.1f %12.1f%s\n", job.what, pages, layoutMs, pdfMs,
                result.code == printing::kPrinted ? "" : "  (PDF fehlgeschlagen)");
  }
  access.recClose(file);
  if (addresses > 0) access.recClose(addresses);
  return 0;
}
