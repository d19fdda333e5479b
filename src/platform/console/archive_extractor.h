#pragma once
// Unpacking a distribution archive into the installation directory.
//
// Stands in for the old "lha e" command: every file of the archive goes
// straight into the target directory under its own file name (directory
// parts of the stored names are dropped, as "e" did). Nothing is ever
// written outside the target directory:
//   - names that are absolute, carry a drive ("c:..."), or contain a ".."
//     part are refused, not bent into shape;
//   - a symbolic link whose target is absolute or climbs out with ".." is
//     refused; so is a hard link to such a name, and any device or pipe;
//   - files are written to a fresh temporary name and renamed into place, so
//     an existing link of the same name is replaced, never written through.
// Refused entries are listed and skipped; the rest of the archive is still
// unpacked. Installing again over an existing directory replaces its files.
// Program files keep (or, from archives that store no permissions, get)
// their execute permission; nothing gets set-user-id or write access for
// others.
//
// Entries are copied in chunks, never held whole in memory. What an archive
// may write is capped per entry and in all: an archive whose headers declare
// more than the total is refused before anything is written, and one whose
// data turns out larger than declared stops at the total (the entry being
// written is removed, the rest is not read).

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/console/critical_error.h"

namespace orbilo::console {

struct ExtractReport {
  bool opened = false;                 // the archive could be read at all
  bool complete = false;               // read to its end without a format error
  int writeError = 0;                  // errno of the first failed write
  std::string errorText;               // what went wrong, for diagnostics
  std::vector<std::string> extracted;  // file names written, in archive order
  std::vector<std::string> refused;    // stored names refused as unsafe
  bool tooLarge = false;               // the archive holds more than maxTotalBytes
  std::uint64_t bytesWritten = 0;      // data bytes written into the target

  [[nodiscard]] bool ok() const { return opened && complete && writeError == 0 && refused.empty(); }
};

struct ExtractOptions {
  char driveLetter = 'c';                                  // for the critical-error question
  std::uint64_t maxEntryBytes = std::uint64_t{512} << 20;  // larger entries are refused
  // The most all entries together may write (what the free-space check found).
  std::uint64_t maxTotalBytes = std::numeric_limits<std::uint64_t>::max();
};

[[nodiscard]] ExtractReport extractArchive(const std::filesystem::path& archive,
                                           const std::filesystem::path& targetDirectory,
                                           const CriticalErrorHook& hook, const ExtractOptions& options = {});

// The checks on stored names, exposed for tests: the file name an entry
// would get, or empty when the stored name must be refused.
[[nodiscard]] std::string safeFileName(const std::string& storedName);
// True when a symbolic link with this target stays inside its directory.
[[nodiscard]] bool safeLinkTarget(const std::string& target);

}  // namespace orbilo::console
