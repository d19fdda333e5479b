/*
 * Runs a sync as a state machine in which server steps and file steps set the phase that decides
 * what comes next, until it is Done. A first sync goes through Prepare, FetchFirst, WriteVdir,
 * Exchange and TakeChanges; a later one leaves out FetchFirst. If the TakeChanges pass wrote to
 * the vdir, one more exchange and pass follow. The passes gather their items in one report, and a
 * failing step ends the run through fail(). Beside this, the code derives the folders of a
 * calendar and hands the UIDs of imported events to the identity code.
 */
#include "appointments/sync/sync_run.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "appointments/ical/ics_export.h"
#include "appointments/sync/sync_files.h"
#include "appointments/sync/sync_identity.h"
#include "appointments/sync/sync_state.h"

namespace orbilo::appointments::sync {
namespace {

namespace fs = std::filesystem;

// Only an absolute path in the variable counts; an unset, empty or relative one falls back to a
// folder below HOME, or below /tmp without HOME.
fs::path xdgDir(const char* variable, const char* fallback) {
  if (const char* v = std::getenv(variable); v && *v == '/') return v;
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : "/tmp") / fallback;
}

// With the error code, a folder that cannot be opened gives the end iterator at once and so counts
// as empty. Files other than .ics do not count.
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
  // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
  // when a new SyncWhat lacks its word.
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
  // The line breaks keep neighbouring fields apart: "ab" and "c" hash differently from "a" and
  // "bc". Changing the fields or their order renames the folders, and existing pairings would no
  // longer be found. The password's source is left out, so it can change without losing the
  // pairing.
  const std::string pairing = "k" + hashText(request.url + '\n' + request.calendar + '\n' + request.user +
                                             '\n' + std::to_string(object));
  PeerSettings s;
  s.url = request.url;
  s.user = request.user;
  if (!request.passwordFile.empty()) s.passwordFile = fs::absolute(request.passwordFile);
  s.passwordCommand = request.passwordCommand;
  s.calendar = request.calendar;
  const fs::path data = xdgDir("XDG_DATA_HOME", ".local/share") / "orbilo" / "sync" / pairing;
  // A vdir given in the request replaces the calendar folder alone; status and config stay below
  // the pairing's name.
  s.vdir = request.vdir.empty() ? data / "kalender" : fs::absolute(request.vdir);
  s.statusDir = data / "vdirsyncer";
  s.configDir = xdgDir("XDG_CONFIG_HOME", ".config") / "orbilo" / "sync" / pairing;
  return s;
}

fs::path conflictsFolder() {
  return xdgDir("XDG_DATA_HOME", ".local/share") / "orbilo" / "sync" / "Konflikte";
}

// peer_ is built from request_, not from the parameter, which has been moved from by then. This
// needs request_ declared before peer_ in the class.
SyncSteps::SyncSteps(SyncRequest request, int object)
    : request_(std::move(request)), peer_(peerSettingsOf(request_, object)) {}

bool SyncSteps::nextOnServer() const {
  // A new server phase must be added here as well as in serverStep(): fileStep() returns from a
  // phase it doesn't know without moving on, and syncCalendar() would loop forever.
  return phase_ == Phase::Prepare || phase_ == Phase::FetchFirst || phase_ == Phase::Exchange ||
         phase_ == Phase::ExchangeAgain;
}

const char* SyncSteps::nextStepText() const {
  switch (phase_) {
    case Phase::Prepare: return "Kalender auf dem Server prüfen";
    case Phase::FetchFirst: return "Kalender vom Server holen (vdirsyncer)";
    case Phase::WriteVdir: return "Termine in den Kalenderordner schreiben";
    case Phase::Exchange:
    case Phase::ExchangeAgain: return "Mit dem Server abgleichen (vdirsyncer)";
    case Phase::TakeChanges:
    case Phase::TakeChangesAgain: return "Änderungen des Kalenders übernehmen";
    case Phase::Done: break;
  }
  return "";
}

// Items already in the report stay there. Callers inside the class must return after this, or they
// would overwrite the Done phase.
void SyncSteps::fail(std::string error) {
  report_.status = SyncStatus::Failed;
  report_.error = std::move(error);
  phase_ = Phase::Done;
}

void SyncSteps::serverStep(const std::atomic<bool>* cancel) {
  switch (phase_) {
    case Phase::Prepare: {
      const PeerResult prepared = preparePeer(peer_, cancel);
      if (!prepared.ok) return fail(prepared.error);
      report_.collection = prepared.collection;
      // Nothing pairs the file with this calendar yet (a first sync, perhaps
      // of a copy whose UIDs stayed on another machine): the calendar comes
      // down first, so that the file's events it already holds keep its UIDs
      // rather than going up a second time.
      const auto state = loadState(peer_.vdir);
      // If loadState() yields nothing, or the state holds a journal, this is not a first sync and
      // nothing is adopted.
      firstSync_ = state && state->entries.empty() && !state->journal;
      phase_ = firstSync_ ? Phase::FetchFirst : Phase::WriteVdir;
      return;
    }
    case Phase::FetchFirst:
      if (PeerResult r = runPeer(peer_, false, cancel); !r.ok) return fail(r.error);
      if (cancel && cancel->load()) return fail("Abgebrochen.");
      phase_ = Phase::WriteVdir;
      return;
    case Phase::Exchange:
    case Phase::ExchangeAgain: {
      // True only if our own last pass wrote to the vdir and no .ics is left in it; a vdir found
      // empty without such a write gives false.
      const bool emptied = wroteVdir_ && vdirEmpty(peer_.vdir);
      if (PeerResult r = runPeer(peer_, emptied, cancel); !r.ok) return fail(r.error);
      phase_ = phase_ == Phase::Exchange ? Phase::TakeChanges : Phase::TakeChangesAgain;
      return;
    }
    default: return;
  }
}

void SyncSteps::pass(SyncFile& file, bool afterPeer, bool adopt) {
  PassOptions options;
  options.vdir = peer_.vdir;
  options.conflicts = conflictsFolder();
  options.afterPeer = afterPeer;
  options.adopt = adopt;
  options.now = request_.now != 0 ? request_.now
                                  : std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count();
  PassResult r = reconcile(file, options);
  // Both passes meet a calendar event the file cannot take: name it once.
  for (SyncItem& item : r.items) {
    const bool named = std::any_of(report_.items.begin(), report_.items.end(), [&](const SyncItem& i) {
      return i.what == item.what && i.text == item.text;
    });
    if (!named) report_.items.push_back(std::move(item));
  }
  // Items, changedFile and adopted are merged before the check of r.ok, so a failed pass still
  // reports what it did.
  report_.changedFile = report_.changedFile || r.changedFile;
  report_.adopted += r.adopted;
  if (!r.ok) return fail(r.error);
  // Replaced, not accumulated: the next step asks only about the pass just before it.
  wroteVdir_ = r.wroteVdir;
}

void SyncSteps::fileStep(SyncFile& file, const std::atomic<bool>* cancel) {
  const auto cancelled = [&] { return cancel && cancel->load(); };
  const Phase phase = phase_;
  if (phase == Phase::WriteVdir) {
    // firstSync_ answers both questions: FetchFirst has just run vdirsyncer, and the state was
    // empty.
    pass(file, firstSync_, firstSync_);
    if (done()) return;
    if (cancelled()) return fail("Abgebrochen.");
    phase_ = Phase::Exchange;
    return;
  }
  if (phase != Phase::TakeChanges && phase != Phase::TakeChangesAgain) return;
  pass(file, true, false);
  if (done()) return;
  // A conflict the file won: its version goes up at once.
  phase_ = phase == Phase::TakeChanges && wroteVdir_ && !cancelled() ? Phase::ExchangeAgain : Phase::Done;
  // The second round always ends here, whatever its pass wrote, so there are at most two exchanges
  // after WriteVdir. A cancel at this point only drops the second round.
  if (phase_ == Phase::Done) {
    const bool notes = report_.count(SyncWhat::Conflict) > 0 || report_.count(SyncWhat::Skipped) > 0;
    report_.status = notes ? SyncStatus::SyncedWithNotes : SyncStatus::Synced;
  }
}

SyncReport syncCalendar(SyncFile& file, const SyncRequest& request, const SyncProgress& progress,
                        const std::atomic<bool>* cancel) {
  SyncSteps steps(request, file.object);
  while (!steps.done()) {
    if (progress) progress(steps.nextStepText());
    if (steps.nextOnServer())
      steps.serverStep(cancel);
    else
      steps.fileStep(file, cancel);
  }
  return steps.report();
}

// Removals, records without a UID and UIDs containing a tab or line break get no pin.
Pins pinsOfPlan(const ical::IcsImportPlan& plan) {
  Pins pins;
  for (const ical::PlannedRecord& r : plan.records)
    if (!r.removes && !r.uid.empty() && r.uid.find_first_of("\t\r\n") == std::string::npos)
      pins[recordKeyHex(r.record)] = r.uid;
  return pins;
}

// Exports the events afresh from the file, so it must run once the imported records are written.
// If the export fails, no identities are assigned.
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
