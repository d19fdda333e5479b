#pragma once
// `start`'s command line. The group set-up takes the whole command line as
// the group name (the old platform passed it as one text), so only a first
// argument that begins with "-" is an option:
//   start GRUPPENNAME             set up the group
//   start -- GRUPPENNAME          the same for a name that begins with "-"
//   start --entfernen [VERZ]      take away what the set-up made in VERZ
//                                 (default: start's own directory)
//   start --hilfe | --help        the German help
// Any other option ("-h" too) is refused (exit 2) before anything is touched.

#include <QString>
#include <QStringList>

namespace orbilo::groupsetup {

enum class StartAction { SetUp, Remove, Help, Refuse };

struct StartOptions {
  StartAction action = StartAction::SetUp;
  QString groupName;  // SetUp
  QString directory;  // Remove: empty for start's own directory
  QString refusal;    // Refuse: the German reason
};

[[nodiscard]] StartOptions parseStartOptions(const QStringList& args);

// The German help, for the program called `program` ("start" in the
// installation directory, "orbilo-start" from the package).
[[nodiscard]] QString startHelp(const QString& program);

}  // namespace orbilo::groupsetup
