#pragma once
// `start`'s command line. The group set-up takes the whole command line as
// the group name (the old platform passed it as one text), so only a first
// argument that begins with "--" is an option:
//   start GRUPPENNAME             set up the group
//   start --entfernen [VERZ]      take away what the set-up made in VERZ
//                                 (default: start's own directory)
//   start --hilfe | --help        the German help
// Any other option is refused (exit 2) before anything is touched.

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

inline const QString kStartHelp = QStringLiteral(
    "Aufruf: start GRUPPENNAME\n"
    "        start --entfernen [VERZEICHNIS]\n"
    "Ohne Option legt start die Programmgruppe GRUPPENNAME mit dem Planer, den\n"
    "Informationsblättern, dem Adressbuch und der Demo-Datei an und meldet\n"
    "Termindateien (.dt) beim Dateimanager an.\n"
    "--entfernen nimmt wieder weg, was start in VERZEICHNIS (ohne Angabe: im\n"
    "Verzeichnis von start) angelegt hat, wie es die Liste installation.lst nennt.\n");

}  // namespace orbilo::groupsetup
