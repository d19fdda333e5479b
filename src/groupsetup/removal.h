#pragma once
// `start --entfernen`: takes away what the group set-up made, as listed in
// the manifest beside the programs (install_manifest.h), and nothing else.
//
// The list is a file anyone with write access to the installation directory
// could change, so it is not trusted as it stands:
//   - a file is removed only when it is a regular file (not a link) inside
//     the user's data or configuration directory, or inside the directory of
//     the profile, and its name begins with "orbilo";
//   - a profile entry is removed only when it still holds the value the
//     set-up wrote (a value the user or another program changed stays), and
//     only from an ini file inside those same directories.
// The MIME and desktop databases are refreshed afterwards where their tools
// are installed. The manifest itself goes last, once nothing it names is left.

#include <QString>
#include <QStringList>

namespace orbilo::groupsetup {

struct RemovalRoots {
  QString dataHome;    // empty: $XDG_DATA_HOME
  QString configHome;  // empty: $XDG_CONFIG_HOME
};

struct RemovalReport {
  QStringList removedFiles;
  QStringList removedEntries;  // "ini file: [section] key"
  QStringList keptFiles;       // listed but refused or already gone
  bool manifestFound = false;
  bool manifestRemoved = false;
};

// Carries out the removal for the installation in `installDirectory`.
[[nodiscard]] RemovalReport removeInstallation(const QString& installDirectory,
                                               const RemovalRoots& roots = {});

// The German lines `start --entfernen` prints for `report`.
[[nodiscard]] QString removalSummary(const RemovalReport& report);

}  // namespace orbilo::groupsetup
