#pragma once
// One pass of the sync between the appointment file and its vdir, both
// ways, run before vdirsyncer and after it. Per UID, against what the last
// pass saw (sync_state.h):
//   changed here only        the event is written to UID.ics (or its file
//                            removed);
//   changed in the vdir only the file's events go into the appointment file
//                            through the import (all or nothing), the old
//                            records of the UID taken out in the same write;
//   changed on both          a conflict: the later change wins (the event's
//                            LAST-MODIFIED in the vdir; here the appointment
//                            file's last change, which keeps no time per
//                            appointment; the same second: the appointment
//                            file); the other version is kept
//                            as a file in the conflicts folder and named in
//                            the report. A change beats a deletion.
// A file whose events the import cannot take (an occupied slot, outside
// the time division) is named as skipped, left as it is on both sides and
// tried again on the next pass.

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "store/access/record_access.h"

namespace orbilo::appointments::sync {

// The open appointment file, as the planner or orbilo-termine holds it.
struct SyncFile {
  store::RecordAccess& access;
  int handle = 0;
  const std::vector<std::string>& labels;  // the time division, "Thema" first
  std::string storeBase;                   // BASE of BASE.dt
  int object = 0;                          // 851..855: that object alone, without CATEGORIES; 0: all
};

enum class SyncWhat { Uploaded, Changed, Deleted, Taken, Conflict, Skipped };

struct SyncItem {
  SyncWhat what = SyncWhat::Uploaded;
  std::string text;  // German, UTF-8
};

struct PassResult {
  bool ok = true;
  std::string error;  // German
  std::vector<SyncItem> items;
  bool wroteVdir = false;
  bool changedFile = false;
  int adopted = 0;  // calendar events found in the file, whose UIDs it took
};

struct PassOptions {
  std::filesystem::path vdir;
  std::filesystem::path conflicts;  // where the losing versions are kept
  bool afterPeer = false;           // vdirsyncer ran since the last pass
  // Nothing pairs the file with the calendar yet: its events that the vdir
  // already holds take the vdir's UIDs (sync_adopt.h) before anything goes
  // up. Only while the state is empty.
  bool adopt = false;
  long long now = 0;  // seconds since 1970 UTC
};

[[nodiscard]] PassResult reconcile(SyncFile& file, const PassOptions& options);

}  // namespace orbilo::appointments::sync
