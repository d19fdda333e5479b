#pragma once
// The planner's calendar sync settings for one appointment file: the
// server, the user, the calendar (one for all objects, or one per object)
// and how often the planner syncs while it runs. They are kept in a file
// of our own, $XDG_CONFIG_HOME/orbilo/synchronisation.ini, one group per
// appointment file (by its absolute path), and never in the file's
// settings block. The password is not among them: it lives in the desktop
// keyring (platform/keyring/keyring.h), under the server and the user.

#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "appointments/sync/sync_run.h"
#include "platform/keyring/keyring.h"

namespace orbilo::planner {

struct SyncPairing {
  int object = 0;  // 851..855, or 0 for all objects in one calendar
  QString calendar;
};

struct SyncSettings {
  QString url;  // a CalDAV collection or a server root
  QString user;
  int minutes = 0;  // the periodic sync while the planner runs; 0: off
  bool perObject = false;
  QString calendar;                        // one calendar for all objects; empty: the URL is the calendar
  std::array<QString, 5> objectCalendars;  // per object 851..855; empty: that object is not synced

  [[nodiscard]] bool configured() const { return !url.isEmpty() && !user.isEmpty(); }
  // What one sync does: a pairing per object with a calendar, or one for all.
  [[nodiscard]] std::vector<SyncPairing> pairings() const;
  [[nodiscard]] platform::KeyringEntry keyringEntry() const;
  // The library's request for one pairing, the password from the keyring.
  [[nodiscard]] appointments::sync::SyncRequest request(const SyncPairing& pairing) const;
  friend bool operator==(const SyncSettings&, const SyncSettings&) = default;
};

// The German reason why these settings cannot sync (no URL, a URL that is
// not http(s) or holds a user and password, no calendar for any object,
// one calendar per object without a server root's calendar names); empty
// when they can.
[[nodiscard]] QString syncSettingsProblem(const SyncSettings& settings);

// The settings file, below $XDG_CONFIG_HOME (or ~/.config).
[[nodiscard]] QString syncSettingsFile();
// The settings of the appointment data file `dataFile` (BASE.dt); nothing
// when it has none.
[[nodiscard]] std::optional<SyncSettings> loadSyncSettings(const QString& dataFile);
// False (the settings file unwritable) when they could not be kept.
[[nodiscard]] bool saveSyncSettings(const QString& dataFile, const SyncSettings& settings);

}  // namespace orbilo::planner
