// syncbench: the calendar sync of a file of 1000 appointments (100 days of
// ten slots, each its own text). Measures the appointment file's own part
// of a sync in which nothing changed (both passes between the file and its
// vdir, without vdirsyncer; goal: under 0.2 s) and, when a server is given,
// the whole sync end to end, then one changed appointment travelling in one
// sync, and the first sync of a copy of the file on another machine, which
// finds its events in the calendar. Prints milliseconds.
//
// syncbench [DIR] [--url URL --benutzer NAME --passwort-datei DATEI]

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "appointments/sync/sync_run.h"
#include "bench/options/bench_options.h"
#include "calendar/date_calc.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "records/appointments/settings_records.h"
#include "store/access/record_access.h"
#include "store/engine/store_engine.h"

namespace {

using namespace orbilo;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kDays = 100;
// The slot number is the index here, so slot 3 is 10.00. Entry 0 is no time of day, which is why
// the loops over slots start at 1.
const std::vector<std::string> kLabels = {"Thema", "08.00", "09.00", "10.00", "11.00", "12.00",
                                          "13.00", "14.00", "15.00", "16.00", "17.00"};

double msSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Puts one appointment into the file, replacing the record that has the same primary key if there
// is one. It does not call btSync, so the caller does that once after its last write.
bool writeAppointment(store::StoreEngine& engine, int h, calendar::DateCalc& date, int slot,
                      const std::string& text) {
  appointments::AppointmentRecord rec;
  rec.setDateText(date.sortTextView());
  rec.setTimeText(kLabels[static_cast<std::size_t>(slot)]);
  if (!rec.setTextUtf8(text)) return false;
  appointments::buildAppointmentKey(rec, appointments::kFirstObject, date.weekday, slot,
                                    appointments::kPriorityNormal);
  // The search works on a copy, because btFind gets a writable record and rec must keep the new
  // text. The keys are compared afterwards, so a search that ends at another appointment leads to
  // btAdd and not to an overwrite.
  appointments::AppointmentRecord old = rec;
  if (engine.btSelect(h, appointments::kPrimaryIndex) >= 0 && engine.btFind(h, old.data()) == 1 &&
      old.primaryKey() == rec.primaryKey())
    return engine.btWrite(h, rec.data()) == 1;
  return engine.btAdd(h, rec.data()) == 1;
}

bool makeFile(const std::string& base) {
  // An existing file is taken as it is, without a look inside. After a change to kDays, kLabels or
  // the texts the directory has to be emptied, or the old appointments are measured.
  if (fs::exists(base + ".dt")) return true;
  store::StoreEngine engine;
  if (appointments::createAppointmentStore(engine, base) != 1) return false;
  const int h = engine.btOpen(base);
  if (h <= 0) return false;
  // The first and last time given here are those of kLabels; change them together.
  appointments::AppointmentRecord rec;
  appointments::makeTimeDivisionRecord(rec, {"1.00", "08.00", "17.00"});
  bool ok = engine.btAdd(h, rec.data()) == 1;
  calendar::DateCalc date;
  // 100 days from here end on 13.04.2027. The changed appointment in main relies on its date lying
  // within them.
  ok = ok && date.parse("04.01.2027") >= 0;
  for (int d = 0; ok && d < kDays; ++d) {
    for (int s = 1; ok && s <= 10; ++s)
      ok = writeAppointment(
          engine, h, date, s,
          "Termin " + std::string(date.sortTextView()) + " " + kLabels[static_cast<std::size_t>(s)]);
    ok = ok && date.shiftDays(1) >= 0;
  }
  // btSync stands on the left so that it runs even after a failed write; the other order would
  // skip it. The handle is closed on both paths.
  ok = engine.btSync(h) == 1 && ok;
  engine.btClose(h);
  return ok;
}

void printTimes(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  // Expects at least one value. Of seven sorted times the median is index 3, of five index 2.
  std::printf("%-44s %8.1f ms (Median), %8.1f ms (bester von %zu)\n", what, ms[ms.size() / 2], ms.front(),
              ms.size());
}

}  // namespace

int main(int argc, char** argv) {
  const bench::BenchArgs args = bench::readBenchArgs(
      argc, argv,
      "Aufruf: syncbench [VERZEICHNIS] [--url URL --benutzer NAME --passwort-datei DATEI]\n"
      "Misst einen Abgleich ohne Änderung von 1000 Terminen: den Teil der Termindatei und, mit einem\n"
      "Server, den ganzen Abgleich über vdirsyncer.\n",
      {{"--url", true}, {"--benutzer", true}, {"--passwort-datei", true}}, false, 1);
  const fs::path dir =
      !args.positional.empty() ? fs::path(args.positional[0]) : fs::current_path() / "syncbench";
  fs::create_directories(dir);
  const std::string base = (dir / "sync").string();
  // makeFile works with an engine of its own and closes its handle, so the file is opened afresh
  // below for the measurement.
  if (!makeFile(base)) {
    std::fputs("syncbench: die Termindatei lässt sich nicht anlegen\n", stderr);
    return 1;
  }
  store::StoreEngine engine;
  store::RecordingSink sink;
  // The callback reports all 11 entries of kLabels, the heading included, so that slot numbers 1
  // to 10 are valid indexes.
  store::RecordAccess access(engine, sink, [] { return static_cast<int>(kLabels.size()); });
  const int h = access.recOpen(base);
  if (h <= 0) return 1;
  appointments::sync::SyncFile file{access, h, kLabels, base, 0};

  // The file's own part: both passes against a vdir that holds every event.
  appointments::sync::PassOptions options;
  options.vdir = dir / "vdir";
  options.conflicts = dir / "konflikte";
  fs::create_directories(options.vdir);
  // Not timed: it brings the folder up to date with the file, so that the passes below find
  // nothing to do. In a directory kept from an earlier run it may have little to report.
  auto first = appointments::sync::reconcile(file, options);
  std::printf("%-44s %8zu Einträge\n", "erster Lauf in den Kalenderordner", first.items.size());
  std::vector<double> own;
  for (int i = 0; i < 7; ++i) {
    const auto t = Clock::now();
    // One round is the pass before the peer's turn and the pass after it, with no peer in between.
    // The clock is read before the results are checked.
    options.afterPeer = false;
    const auto a = appointments::sync::reconcile(file, options);
    options.afterPeer = true;
    const auto b = appointments::sync::reconcile(file, options);
    own.push_back(msSince(t));
    // A pass that reports an item has done work, so its time would not be that of an unchanged
    // sync. The run ends here instead of printing a misleading figure.
    if (!a.ok || !b.ok || !a.items.empty() || !b.items.empty()) {
      std::fprintf(stderr, "syncbench: ein Lauf ohne Änderung hat etwas getan: %s%s\n", a.error.c_str(),
                   b.error.c_str());
      return 1;
    }
  }
  printTimes("ohne Änderung, Teil der Termindatei", own);

  if (args.has("--url")) {
    appointments::sync::SyncRequest request;
    request.url = args.values.at("--url");
    // User and password file are optional; an option that was not given is passed on as an empty
    // string.
    request.user = args.has("--benutzer") ? args.values.at("--benutzer") : "";
    request.passwordFile = args.has("--passwort-datei") ? args.values.at("--passwort-datei") : "";
    // A separate folder from the one above, so the events already exported there do not enter the
    // sync with the server.
    request.vdir = dir / "vdir-server";
    auto t = Clock::now();
    auto r = appointments::sync::syncCalendar(file, request, {}, nullptr);
    if (r.status == appointments::sync::SyncStatus::Failed) {
      std::fprintf(stderr, "syncbench: %s\n", r.error.c_str());
      return 1;
    }
    std::printf("%-44s %8.1f ms (%d hochgeladen)\n", "erster Abgleich mit dem Server", msSince(t),
                r.count(appointments::sync::SyncWhat::Uploaded));
    std::vector<double> whole;
    for (int i = 0; i < 5; ++i) {
      t = Clock::now();
      r = appointments::sync::syncCalendar(file, request, {}, nullptr);
      whole.push_back(msSince(t));
      // Stricter than the first sync, where only Failed ends the run: here the status must be
      // Synced and no item may have been touched.
      if (r.status != appointments::sync::SyncStatus::Synced || !r.items.empty()) return 1;
    }
    printTimes("ohne Änderung, ganzer Abgleich (vdirsyncer)", whole);
    // The seventh day of the file, and slot 3 exists on every day, so writeAppointment overwrites
    // a record and the number of appointments stays 1000.
    calendar::DateCalc date;
    (void)date.parse("10.01.2027");
    if (!writeAppointment(engine, h, date, 3, "Geändert " + std::to_string(whole.size())) ||
        engine.btSync(h) != 1)
      return 1;
    // The clock starts after btSync, so writing the change to disk is not part of the measured
    // time.
    t = Clock::now();
    r = appointments::sync::syncCalendar(file, request, {}, nullptr);
    std::printf("%-44s %8.1f ms (%d geändert)\n", "ein geänderter Termin", msSince(t),
                r.count(appointments::sync::SyncWhat::Changed));
    // The file copied to another machine (a HOME of its own) without its
    // identity file: its first sync there finds every event in the calendar.
    access.recClose(h);
    const fs::path other = dir / "rechner-2";
    // Removes what an earlier run left, including the data and configuration directories below it.
    // Otherwise the copy could meet its own old state and this would not be a first sync. It also
    // clears the way for copy_file, which throws if the target exists.
    fs::remove_all(other);
    fs::create_directories(other);
    const std::string copy = (other / "sync").string();
    for (const char* ext : {".dt", ".nx0", ".nx1"}) fs::copy_file(base + ext, copy + ext);
    ::setenv("XDG_DATA_HOME", (other / "share").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (other / "config").c_str(), 1);
    // Opened only after both XDG variables point into the new directory, so that whatever looks
    // them up from here on finds the second machine's places.
    const int h2 = access.recOpen(copy);
    if (h2 <= 0) return 1;
    appointments::sync::SyncFile copied{access, h2, kLabels, copy, 0};
    // The request still names the first file's folder; without this the copy would sync through
    // it.
    request.vdir.clear();
    t = Clock::now();
    r = appointments::sync::syncCalendar(copied, request, {}, nullptr);
    std::printf("%-44s %8.1f ms (%d wiedererkannt, %d hochgeladen)\n",
                "erster Abgleich einer Kopie ohne .uid", msSince(t), r.adopted,
                r.count(appointments::sync::SyncWhat::Uploaded));
    access.recClose(h2);
    // Returns here because h is already closed; falling through would close it a second time. The
    // exit code follows the last sync alone.
    return r.status == appointments::sync::SyncStatus::Synced ? 0 : 1;
  }
  access.recClose(h);
  return 0;
}
