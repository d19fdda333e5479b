#pragma once
// Passwords in the desktop keyring: the Secret Service on the session bus
// (gnome-keyring, KWallet), reached through libsecret. An entry is named by
// the server and the user it opens (found by a hash of both, shown with
// both in the keyring's manager); its password never leaves the keyring
// but through the lookup, and the lookup command lets another program
// (vdirsyncer) read it without the password on a command line or in a file.
// Every call talks to the bus and may wait for it: call them where a wait
// cursor shows.

#include <string>
#include <vector>

namespace orbilo::platform {

struct KeyringEntry {
  std::string server;  // the URL
  std::string user;
};

struct KeyringAnswer {
  bool ok = false;
  bool found = false;  // lookups: an entry with a password is there
  std::string error;   // German, when !ok
};

// The German reason why no keyring can keep a password (no session bus, no
// Secret Service on it, the service refusing a session); empty when one answers.
[[nodiscard]] std::string keyringMissing();

[[nodiscard]] KeyringAnswer storePassword(const KeyringEntry& entry, const std::string& password);
// Whether the keyring holds a password for `entry`.
[[nodiscard]] KeyringAnswer findPassword(const KeyringEntry& entry);
[[nodiscard]] KeyringAnswer clearPassword(const KeyringEntry& entry);

// The program and arguments that print the entry's password (secret-tool,
// Debian package libsecret-tools); the arguments name the entry only, and
// hold no "/" or "~" a reader of paths could change.
[[nodiscard]] std::vector<std::string> lookupCommand(const KeyringEntry& entry);

}  // namespace orbilo::platform
