#pragma once
// A whole sync of an appointment file with one CalDAV calendar: the file's
// changes into its vdir, vdirsyncer between the vdir and the server, the
// server's changes into the file (sync_reconcile.h tells each side's rules).
// The caller holds the file open for writing: orbilo-termine, or the
// planner, which calls it with the file of its program state, a progress
// callback and a cancel flag (set from another thread).

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "appointments/ical/ics_event.h"
#include "appointments/ical/ics_import.h"
#include "appointments/sync/sync_identity.h"
#include "appointments/sync/sync_peer.h"
#include "appointments/sync/sync_reconcile.h"

namespace orbilo::appointments::sync {

struct SyncRequest {
  std::string url;
  std::string user;
  std::filesystem::path passwordFile;
  std::vector<std::string> passwordCommand;  // in place of the file: the keyring's lookup (PeerSettings)
  std::string calendar;                      // with a server root as url
  std::filesystem::path vdir;                // empty: one of the user's data directory for this calendar
  long long now = 0;                         // seconds since 1970 UTC; 0: the clock's
};

enum class SyncStatus { Synced, SyncedWithNotes, Failed };

struct SyncReport {
  SyncStatus status = SyncStatus::Failed;
  std::string error;  // German, with Failed
  std::vector<SyncItem> items;
  std::string collection;
  bool changedFile = false;  // the appointment file holds other records than before
  int adopted = 0;           // a first sync: calendar events the file already held

  [[nodiscard]] int count(SyncWhat what) const;
  // The report as the user reads it: a summary line, then a line an item.
  [[nodiscard]] std::string text() const;
};

using SyncProgress = std::function<void(const std::string& step)>;

// Where the sync keeps its files for `request` and `object`: the vdir, the
// vdirsyncer config and status, the conflicts folder. Below
// $XDG_DATA_HOME/orbilo and $XDG_CONFIG_HOME/orbilo, one folder per
// calendar, user and object.
[[nodiscard]] PeerSettings peerSettingsOf(const SyncRequest& request, int object);
[[nodiscard]] std::filesystem::path conflictsFolder();

[[nodiscard]] SyncReport syncCalendar(SyncFile& file, const SyncRequest& request,
                                      const SyncProgress& progress, const std::atomic<bool>* cancel);

// The same sync one step at a time, for a caller whose window must keep
// answering: the server's steps (curl, vdirsyncer: the long part) touch no
// appointment file and may run on another thread; the file's steps (the
// passes between the file and its vdir) run on the thread that holds the
// file, since the store engine is not thread-safe. The caller runs
// serverStep() or fileStep() as nextOnServer() says until done().
class SyncSteps {
 public:
  SyncSteps(SyncRequest request, int object);

  [[nodiscard]] bool done() const { return phase_ == Phase::Done; }
  [[nodiscard]] bool nextOnServer() const;
  // What the next step does, for a progress box.
  [[nodiscard]] const char* nextStepText() const;
  void serverStep(const std::atomic<bool>* cancel);
  // `file` is the file this sync's object belongs to.
  void fileStep(SyncFile& file, const std::atomic<bool>* cancel);
  // Ends the sync as failed (the caller's reason: the file was closed).
  void fail(std::string error);

  [[nodiscard]] const SyncReport& report() const { return report_; }

 private:
  enum class Phase {
    Prepare,
    FetchFirst,  // a first sync: the calendar comes down before anything goes up
    WriteVdir,
    Exchange,
    TakeChanges,
    ExchangeAgain,
    TakeChangesAgain,
    Done
  };
  void pass(SyncFile& file, bool afterPeer, bool adopt);

  SyncRequest request_;
  PeerSettings peer_;
  Phase phase_ = Phase::Prepare;
  bool firstSync_ = false;  // nothing paired the file with the calendar before
  bool wroteVdir_ = false;  // by the last pass
  SyncReport report_;
};

// The UIDs of the events an import plan's records come from, by record.
[[nodiscard]] Pins pinsOfPlan(const ical::IcsImportPlan& plan);
// After an import into the file: every event given its identity, the
// records of `pins` the UIDs of the events they came from.
void keepImportedUids(SyncFile& file, const Pins& pins);

// The export's lasting UIDs for the file `storeBase` (its identity file),
// as IcsExportRequest::identify takes them.
void identifyEvents(const std::string& storeBase, int object, std::vector<ical::IcsEvent>& events);

}  // namespace orbilo::appointments::sync
