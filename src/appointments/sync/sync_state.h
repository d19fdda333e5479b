#pragma once
// What the last sync saw on both sides, per UID, kept in the vdir itself
// (".orbilo-status": no ".ics", so vdirsyncer and khal pass it by): the
// vdir file (name, stat, content hash), the appointment file's event (the
// hash of its text as written, its stamp and sequence) and its identity.
// Each side's change is the difference to this; a change on both is a
// conflict. The journal names an apply of vdir files to the appointment
// file that was under way, with every record of its write, so that a sync
// killed in the middle tells on its next run whether the write happened
// wholly, in part (a kill before the flush, the file then repaired) or not
// at all. Written like the vdir files.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "appointments/sync/sync_files.h"
#include "appointments/sync/sync_identity.h"

namespace orbilo::appointments::sync {

struct SyncEntry {
  std::string name;        // the vdir file's name; empty: none
  FileStamp stamp;         // its stat when last seen
  std::string fileHash;    // contentHash of it; empty: none
  std::string orbiloHash;  // contentHash of the event as written here; empty: none
  long long modified = 0;  // LAST-MODIFIED of the event as written here
  // When the appointment file's version last changed, as the file said when
  // it was written: `modified` may lie after it, raised past the last upload.
  long long changed = 0;
  int sequence = 0;
  bool ours = false;  // written here since vdirsyncer last ran
};

struct JournalApply {
  std::string uid, name, fileHash;
  FileStamp stamp;
};

struct JournalRecord {
  std::string bytes;    // hex of the whole record
  bool present = true;  // after the write: there (added) or gone (deleted)
};

struct SyncJournal {
  std::vector<JournalApply> applied;
  Pins pins;
  std::vector<JournalRecord> records;  // every record of the write
};

struct SyncState {
  std::uint64_t fileInode = 0;  // the appointment file this vdir belongs to
  std::string fileName;
  std::map<std::string, SyncEntry> entries;  // UID -> entry
  std::vector<Identity> identities;
  std::optional<SyncJournal> journal;
};

[[nodiscard]] std::filesystem::path stateFileOf(const std::filesystem::path& vdir);
// An empty state when there is none; nothing when it cannot be read.
[[nodiscard]] std::optional<SyncState> loadState(const std::filesystem::path& vdir);
[[nodiscard]] bool saveState(const std::filesystem::path& vdir, const SyncState& state);

}  // namespace orbilo::appointments::sync
