#pragma once
// The CalDAV side, through vdirsyncer: its config written here (under the
// user's XDG directories, mode 0600), the calendar found or created on the
// server with curl (PROPFIND, MKCALENDAR) so that vdirsyncer's discover
// never asks, discover run again whenever the config changed, then
// `vdirsyncer sync`. The password stays in the user's password file or in
// the desktop keyring: curl reads it from its standard input, vdirsyncer
// through its fetch command ("cat FILE", or the keyring's lookup); neither a
// command line nor the config holds it.

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

namespace orbilo::appointments::sync {

struct PeerSettings {
  std::string url;  // a calendar collection, or a server root with `calendar`
  std::string user;
  std::filesystem::path passwordFile;
  // A program that prints the password (the keyring's lookup), in place of
  // the file when set; its arguments name the password, never hold it.
  std::vector<std::string> passwordCommand;
  std::string calendar;  // the calendar's name below the server root; empty: url is the calendar
  std::filesystem::path vdir;
  std::filesystem::path configDir;  // config and discover mark
  std::filesystem::path statusDir;  // vdirsyncer's status
};

struct PeerResult {
  bool ok = false;
  std::string error;  // German
  std::string collection;
};

// Whether the password file may hold a password: a regular file of the
// user's, readable by nobody else. The German refusal otherwise; empty when fine.
[[nodiscard]] std::string passwordFileRefusal(const std::filesystem::path& file);

// Checks the server and the password, finds or creates the calendar, writes
// the config and runs discover when needed. Changes nothing on error.
[[nodiscard]] PeerResult preparePeer(const PeerSettings& settings, const std::atomic<bool>* cancel);
// `vdirsyncer sync` of the prepared pair; `emptied`: the sync itself
// removed the vdir's last files, which vdirsyncer refuses unless told.
[[nodiscard]] PeerResult runPeer(const PeerSettings& settings, bool emptied, const std::atomic<bool>* cancel);

// The config's path for these settings.
[[nodiscard]] std::filesystem::path configFileOf(const PeerSettings& settings);

}  // namespace orbilo::appointments::sync
