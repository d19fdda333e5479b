#pragma once
// Lasting UIDs for the events of an appointment file. The file has no room
// for them (its format stays as it is), so each event's identity is kept
// beside it, in BASE.uid: the UID, the records the event was made of and a
// hash of its texts. An export finds each event again among the identities
// it had, so that a UID survives what the planner does to an appointment:
//   1. the same records with the same texts;
//   2. records shared with a known event of the same texts (a neighbouring
//      slot given the same text, a slot of a longer event cleared);
//   3. records shared with a known event (its text edited);
//   4. the same texts, the only such known event left (moved to another day
//      or slot, a fixed appointment given another rule);
// otherwise the event is new and gets a new UID. Each known identity is
// given once; the events of one series (a calendar's rule the import
// expanded) share its UID through pins: the records an import wrote for it.
// A lost or unreadable identity file is rebuilt, never fatal.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "appointments/ical/ics_event.h"
#include "records/appointments/appointment_record.h"
#include "store/access/record_access.h"

namespace orbilo::appointments::sync {

struct Identity {
  std::string uid;
  std::string textHash;
  std::vector<std::string> keys;  // hex primary keys, as IcsEvent::recordKeys

  friend bool operator==(const Identity&, const Identity&) = default;
};

using Pins = std::map<std::string, std::string>;  // hex primary key -> UID

// A new UID: "orbilo-" and 32 hex digits, only characters a vdir file name
// takes as they are.
[[nodiscard]] std::string newUid();
[[nodiscard]] std::string textHashOf(const ical::IcsEvent& e);

// Sets the UID of every event and returns the identities they now have.
[[nodiscard]] std::vector<Identity> assignIdentities(std::vector<ical::IcsEvent>& events,
                                                     const std::vector<Identity>& known,
                                                     const Pins& pins = {});

// Whether an identity's records belong to `object` (0: any; a fixed
// appointment for all objects belongs to each).
[[nodiscard]] bool identityOfObject(const Identity& id, int object);

// The whole step over the file `storeBase`: its identities read from
// BASE.uid (`fallback` when that is lost or unreadable), those of `object`
// given to the events, the file written again with the new ones (and the
// other objects' as they were). Returns the events' identities.
[[nodiscard]] std::vector<Identity> identifyFileEvents(const std::string& storeBase, int object,
                                                       std::vector<ical::IcsEvent>& events,
                                                       const std::vector<Identity>& fallback,
                                                       const Pins& pins = {});

// The hex key by which IcsEvent::recordKeys names the record.
[[nodiscard]] std::string recordKeyHex(const AppointmentRecord& rec);

// The stored record of the file `handle` whose primary key bytes begin
// with `hexKey`.
[[nodiscard]] std::optional<AppointmentRecord> storedRecord(store::RecordAccess& access, int handle,
                                                            const std::string& hexKey);

// BASE.uid beside the store BASE (BASE.dt).
[[nodiscard]] std::filesystem::path identityFileOf(const std::string& storeBase);
// Nothing when the file is missing or unreadable.
[[nodiscard]] std::optional<std::vector<Identity>> loadIdentities(const std::filesystem::path& file);
[[nodiscard]] bool saveIdentities(const std::filesystem::path& file, const std::vector<Identity>& ids);

// The lines of the identity and state files: "UID TAB TEXTHASH TAB KEY,KEY".
[[nodiscard]] std::string identityLine(const Identity& id);
[[nodiscard]] std::optional<Identity> parseIdentityLine(const std::string& line);

}  // namespace orbilo::appointments::sync
