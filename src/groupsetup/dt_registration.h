#pragma once
// Registers appointment files (".dt") the freedesktop way, beside the
// profile's "Extensions" entry, so that a file manager opens them with the
// planner:
//   $XDG_DATA_HOME/mime/packages/orbilo-termine.xml   MIME type
//       application/x-orbilo-termine for "*.dt"
//   $XDG_DATA_HOME/applications/orbilo.desktop       the planner as handler
//       (Exec = the planner with the file, working directory = its directory,
//       not shown in menus: the group's item is the one to start it from)
//   $XDG_CONFIG_HOME/mimeapps.list                   the planner as default
// The MIME and desktop databases are refreshed when their tools are installed
// (run with an argument vector, never through a shell); their absence is not
// an error.

#include <QString>

#include "groupsetup/install_manifest.h"

namespace orbilo::groupsetup {

inline const QString kDtMimeType = QStringLiteral("application/x-orbilo-termine");
inline const QString kPlannerDesktopFile = QStringLiteral("orbilo.desktop");

struct RegistrationPaths {
  QString dataHome;    // empty: $XDG_DATA_HOME
  QString configHome;  // empty: $XDG_CONFIG_HOME
};

// The shared-mime-info package for "*.dt" (also installed system-wide by
// the Linux package, so both name the type alike).
[[nodiscard]] QString mimePackageXml();

// `planner` is the planner's executable. False when a file could not be
// written (the profile entry still makes the association).
// What it made (files, mimeapps.list entries) is added to `made` when given.
[[nodiscard]] bool registerAppointmentFiles(const QString& planner, RegistrationPaths paths = {},
                                            InstallManifest* made = nullptr);

}  // namespace orbilo::groupsetup
