#include "appointments/sync/sync_run.h"

#include <chrono>
#include <cstdlib>

#include "appointments/ical/ics_export.h"
#include "appointments/sync/sync_files.h"
#include "appointments/sync/sync_identity.h"
#include "appointments/sync/sync_state.h"

namespace orbilo::appointments::sync {
namespace {

namespace fs = std::filesystem;

fs::path xdgDir(const char* variable, const char* fallback) {
  if (const char* v = std::getenv(variable); v && *v == '/') return v;
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : "/tmp") / fallback;
}

bool vdirEmpty(const fs::path& vdir) {
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(vdir, ec))
    if (item.path().extension() == ".ics") return false;
  return true;
}

const char* wordOf(SyncWhat what) {
  switch (what) {
    case SyncWhat::Uploaded: return "hochgeladen";
    case SyncWhat::Changed: return "geändert";
    case SyncWhat::Deleted: return "gelöscht";
    case SyncWhat::Taken: return "übernommen";
    case SyncWhat::Conflict: return "Konflikt";
    case SyncWhat::Skipped: return "übersprungen";
  }
  return "";
}

}  // namespace

int SyncReport::count(SyncWhat what) const {
  int n = 0;
  for (const SyncItem& i : items) n += i.what == what;
  return n;
}

std::string SyncReport::text() const {
  std::string out;
  if (!error.empty()) out += error + "\n";
  out += std::to_string(count(SyncWhat::Uploaded)) + " hochgeladen, " +
         std::to_string(count(SyncWhat::Changed)) + " geändert, " + std::to_string(count(SyncWhat::Deleted)) +
         " gelöscht, " + std::to_string(count(SyncWhat::Taken)) + " übernommen, " +
         std::to_string(count(SyncWhat::Conflict)) + " Konflikte, " +
         std::to_string(count(SyncWhat::Skipped)) + " übersprungen.\n";
  if (adopted == 1)
    out += "1 Termin des Kalenders stand schon in der Termindatei und behält seine UID.\n";
  else if (adopted > 1)
    out += std::to_string(adopted) +
           " Termine des Kalenders standen schon in der Termindatei und behalten "
           "ihre UIDs.\n";
  for (const SyncItem& i : items) out += std::string(wordOf(i.what)) + ": " + i.text + "\n";
  return out;
}

PeerSettings peerSettingsOf(const SyncRequest& request, int object) {
  const std::string pairing = "k" + hashText(request.url + '\n' + request.calendar + '\n' + request.user +
                                             '\n' + std::to_string(object));
  PeerSettings s;
  s.url = request.url;
  s.user = request.user;
  s.passwordFile = fs::absolute(request.passwordFile);
  s.calendar = request.calendar;
  const fs::path data = xdgDir("XDG_DATA_HOME", ".local/share") / "orbilo" / "sync" / pairing;
  s.vdir = request.vdir.empty() ? data / "kalender" : fs::absolute(request.vdir);
  s.statusDir = data / "vdirsyncer";
  s.configDir = xdgDir("XDG_CONFIG_HOME", ".config") / "orbilo" / "sync" / pairing;
  return s;
}

fs::path conflictsFolder() {
  return xdgDir("XDG_DATA_HOME", ".local/share") / "orbilo" / "sync" / "Konflikte";
}

SyncReport syncCalendar(SyncFile& file, const SyncRequest& request, const SyncProgress& progress,
                        const std::atomic<bool>* cancel) {
  SyncReport report;
  const auto say = [&](const char* step) {
    if (progress) progress(step);
  };
  const auto cancelled = [&] { return cancel && cancel->load(); };
  const auto failed = [&](std::string error) {
    report.status = SyncStatus::Failed;
    report.error = std::move(error);
    return report;
  };
  const PeerSettings peer = peerSettingsOf(request, file.object);
  say("Kalender auf dem Server prüfen");
  const PeerResult prepared = preparePeer(peer, cancel);
  if (!prepared.ok) return failed(prepared.error);
  report.collection = prepared.collection;
  PassOptions options;
  options.vdir = peer.vdir;
  options.conflicts = conflictsFolder();
  const auto pass = [&](bool afterPeer) {
    options.afterPeer = afterPeer;
    options.now = request.now != 0 ? request.now
                                   : std::chrono::duration_cast<std::chrono::seconds>(
                                         std::chrono::system_clock::now().time_since_epoch())
                                         .count();
    PassResult r = reconcile(file, options);
    report.items.insert(report.items.end(), r.items.begin(), r.items.end());
    report.changedFile = report.changedFile || r.changedFile;
    report.adopted += r.adopted;
    return r;
  };
  const auto peerRun = [&](const PassResult& before) {
    say("Mit dem Server abgleichen (vdirsyncer)");
    const bool emptied = before.wroteVdir && vdirEmpty(peer.vdir);
    return runPeer(peer, emptied, cancel);
  };
  // Nothing pairs the file with this calendar yet (a first sync, perhaps of
  // a copy whose UIDs stayed on another machine): the calendar comes down
  // first, so that the file's events it already holds keep its UIDs rather
  // than going up a second time.
  const auto state = loadState(peer.vdir);
  const bool firstSync = state && state->entries.empty() && !state->journal;
  if (firstSync) {
    say("Kalender vom Server holen (vdirsyncer)");
    if (PeerResult r = runPeer(peer, false, cancel); !r.ok) return failed(r.error);
    if (cancelled()) return failed("Abgebrochen.");
  }
  options.adopt = firstSync;
  say("Termine in den Kalenderordner schreiben");
  PassResult first = pass(firstSync);
  options.adopt = false;
  if (!first.ok) return failed(first.error);
  if (cancelled()) return failed("Abgebrochen.");
  if (PeerResult r = peerRun(first); !r.ok) return failed(r.error);
  say("Änderungen des Kalenders übernehmen");
  PassResult second = pass(true);
  if (!second.ok) return failed(second.error);
  if (second.wroteVdir && !cancelled()) {  // a conflict the file won: its version goes up at once
    if (PeerResult r = peerRun(second); !r.ok) return failed(r.error);
    PassResult third = pass(true);
    if (!third.ok) return failed(third.error);
  }
  const bool notes = report.count(SyncWhat::Conflict) > 0 || report.count(SyncWhat::Skipped) > 0;
  report.status = notes ? SyncStatus::SyncedWithNotes : SyncStatus::Synced;
  return report;
}

Pins pinsOfPlan(const ical::IcsImportPlan& plan) {
  Pins pins;
  for (const ical::PlannedRecord& r : plan.records)
    if (!r.removes && !r.uid.empty() && r.uid.find_first_of("\t\r\n") == std::string::npos)
      pins[recordKeyHex(r.record)] = r.uid;
  return pins;
}

void keepImportedUids(SyncFile& file, const Pins& pins) {
  ical::IcsExportRequest request;
  request.object = file.object;
  auto events = ical::exportEvents(file.access, file.handle, file.labels, request);
  if (!events) return;
  (void)identifyFileEvents(file.storeBase, file.object, *events, {}, pins);
}

void identifyEvents(const std::string& storeBase, int object, std::vector<ical::IcsEvent>& events) {
  (void)identifyFileEvents(storeBase, object, events, {});
}

}  // namespace orbilo::appointments::sync
