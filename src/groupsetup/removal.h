#pragma once
// `start --entfernen`: takes away what the group set-up made, as listed in
// the manifest beside the programs (install_manifest.h), and nothing else.
//
// The list is a file anyone with write access to the installation directory
// could change, so it is not trusted as it stands:
//   - a file is removed only when its directory, with every symbolic link in
//     it resolved, lies inside the user's data or configuration directory
//     (resolved the same way) or the directory of the profile, its name
//     begins with "orbilo", it is a regular file (not a link), and it still
//     has the size and SHA-256 the list recorded when the set-up made it: a
//     file the user changed since, or made under such a name, stays;
//   - a file listed without size and hash (a list of an older set-up) is not
//     proven to be ours and stays;
//   - a profile entry is removed only when it still holds the value the
//     set-up wrote (a value the user or another program changed stays), and
//     only from an ini file inside those same directories; the ini file
//     itself always stays, with whatever else it holds.
// The MIME and desktop databases are refreshed afterwards where their tools
// are installed. The manifest itself goes last, once nothing it names is left.

#include <QString>
#include <QStringList>
#include <vector>

namespace orbilo::groupsetup {

struct RemovalRoots {
  QString dataHome;    // empty: $XDG_DATA_HOME
  QString configHome;  // empty: $XDG_CONFIG_HOME
};

enum class KeptReason {
  Gone,      // no longer there
  Refused,   // outside the user's directories, not ours by name, or a link
  Changed,   // not as the set-up made it
  Unproven,  // listed without size and hash
  Failed,    // ours, but it could not be deleted
};

struct KeptFile {
  QString path;
  KeptReason reason;
  friend bool operator==(const KeptFile&, const KeptFile&) = default;
};

struct RemovalReport {
  QStringList removedFiles;
  QStringList removedEntries;  // "ini file: [section] key"
  std::vector<KeptFile> keptFiles;
  bool manifestFound = false;
  bool manifestRemoved = false;
};

// Carries out the removal for the installation in `installDirectory`.
[[nodiscard]] RemovalReport removeInstallation(const QString& installDirectory,
                                               const RemovalRoots& roots = {});

// The German lines `start --entfernen` prints for `report`.
[[nodiscard]] QString removalSummary(const RemovalReport& report);

}  // namespace orbilo::groupsetup
