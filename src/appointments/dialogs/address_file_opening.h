#pragma once
// The address file ("adressen.dt" and its three indexes) is kept beside the
// appointment file, not wherever the program happened to be started.
//
// It is opened once, for the first appointment file the program opens (at
// start-up, the file named on the command line or the one used last; later,
// the one chosen in "Termindatei"), and then held until the program ends.
// Where it is looked for, in order:
//   1. the appointment file's directory;
//   2. the current directory, where earlier versions made it, so an
//      existing address book is never hidden by a move;
// and when neither holds one, the user is asked whether to create it beside
// the appointment file (Nein: no address file this run, asked again next
// time). A new one gets its launcher item "Adressen". A store of another
// kind under the address file's name is closed again and named: it is
// never read as addresses.

#include <QString>
#include <string>

namespace orbilo::shell {
class AppState;
}

namespace orbilo::appointments {

// %1: the data file that would be made.
inline const QString kAddressCreateQuestion =
    QStringLiteral("Die Adressdatei „%1“ gibt es noch nicht.\n\nSoll Orbilo sie anlegen?");
inline const QString kAddressCreateCaption = QStringLiteral("Neue Adressdatei");
inline const QString kAddressCreateFailed = QStringLiteral("Adressen-Datei konnte nicht erstellt werden!");
inline const QString kNotAnAddressFile = QStringLiteral(
    "Diese Datei ist keine Adressdatei: ihre Sätze haben einen anderen Aufbau. Die Adressen bleiben "
    "geschlossen.");

// Opens the address file for the appointment file at `appointmentPath` (a
// store name or data file; only its directory counts) unless one is open
// already. Every message names the file.
void openAddressFileFor(shell::AppState& state, const std::string& appointmentPath);

}  // namespace orbilo::appointments
