#pragma once
// Opening an appointment file from the typed name: the OK of "Termindatei".
//
// In order: the name is checked (wildcards and the address file are
// ignored; a name longer than the field's 80 characters is refused, not cut); the store is asked
// whether the file can be opened at all (store_admission.h: not a regular
// file, not a store, another program writing it, left open or damaged and
// offered for repair); a file that does not exist is created after the
// user agreed (Nein keeps the dialog open with the name); only then does
// the open file record the end of its use ("$AUSGESCHALTEN") and close, and
// the new one is opened. The title (the file's name as it is on disk), the
// last file name with its directory, the colours and, for a new file, the
// launcher's menu item follow. finishOpening then loads the time division,
// refills the planner and offers the search for missed appointments.
//
// Whatever fails before the new file is open leaves the open file open and
// the title as it was; every message names the file.

#include <QString>
#include <string>

#include "appointments/dialogs/store_admission.h"

namespace orbilo::shell {
class AppState;
}

namespace orbilo::appointments {

inline const QString kCreateFailedMessage = QStringLiteral("Termin-Datei konnte nicht erstellt werden!");
inline const QString kOpenFailedMessage = QStringLiteral("Termin-Datei konnte nicht geöffnet werden!");
// The search for missed appointments is offered in a box whose text names
// the last session ("Letzte Sitzung am 31.12.2001  17.45 Uhr", a blank line,
// the question): a title bar cuts a long caption, so the caption is short.
inline const QString kCatchUpQuestion = QStringLiteral("Soll Orbilo nach verpassten Terminen suchen?");
inline const QString kCatchUpCaption = QStringLiteral("Verpasste Termine");
// %1: the data file. A name that names no file is created only on Ja: a
// mistyped name would otherwise leave an empty store behind.
inline const QString kCreateQuestion =
    QStringLiteral("Die Termindatei „%1“ gibt es noch nicht.\n\nSoll Orbilo sie neu anlegen?");
inline const QString kCreateCaption = QStringLiteral("Neue Termindatei");
inline const QString kEmptyNameMessage = QStringLiteral("Geben Sie einen Dateinamen ein!");
// %1: the name as typed, %2: the most characters it may have.
inline const QString kNameTooLongMessage =
    QStringLiteral("Der Dateiname „%1“ ist zu lang: er darf höchstens %2 Zeichen haben.");

enum class OpenResult {
  Ignored,  // wildcard, address file, no name or no new file wanted: the dialog stays open
  Failed,   // the message has been shown; the dialog stays open
  Opened,   // an existing file is open now
  Created,  // a new file was created and is open now
};

class FileOpener {
 public:
  explicit FileOpener(shell::AppState& state) : state_(state) {}

  // Steps up to the launcher item. `directory` is the directory the dialog
  // shows (the process's current directory).
  [[nodiscard]] OpenResult open(const QString& typed, const QString& directory);
  // The steps after the dialog has ended: time division, planner, catch-up.
  void finishOpening();

  // Writes "$AUSGESCHALTEN" into the open file and closes it.
  void closeCurrent();

 private:
  void rememberFile(const std::string& storeName);

  shell::AppState& state_;
};

// "Letzte Sitzung am dd.mm.yyyy  hh.mm Uhr" of the open file, empty when it
// has no "$AUSGESCHALTEN"; the time in the clock form of every window.
[[nodiscard]] QString lastSessionCaption(shell::AppState& state);

// Asks the catch-up question when the open file has a last session and the
// search option is on; Ja sets openAlarmList. Used by start-up and by the
// file dialog alike.
void offerCatchUp(shell::AppState& state);

}  // namespace orbilo::appointments
