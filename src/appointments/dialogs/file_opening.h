#pragma once
// Opening an appointment file from the typed name: the OK of "Termindatei".
//
// In order: the name is checked (wildcards and the address file are
// ignored); the store is created when it does not exist; the open file
// records the end of its use ("$AUSGESCHALTEN") and is closed; the new one
// is opened (a file left open by a crash is offered for repair first); the
// title, the last file name, the colours and, for a new file, the
// launcher's menu item follow. finishOpening then loads the time division,
// refills the planner and offers the search for missed appointments.
//
// A failed create leaves the open file open; a failed open leaves no file
// open (the old one has been closed already).

#include <QString>
#include <string>

namespace orbilo::shell {
class AppState;
}

namespace orbilo::appointments {

inline const QString kCreateFailedMessage = QStringLiteral("Termin-Datei konnte nicht erstellt werden!");
inline const QString kOpenFailedMessage = QStringLiteral("Termin-Datei konnte nicht geöffnet werden!");
inline const QString kCatchUpQuestion = QStringLiteral("Soll Orbilo nach verpassten Terminen suchen");
inline const QString kEmptyNameMessage = QStringLiteral("Geben Sie einen Dateinamen ein!");
// %1: the file's name.
inline const QString kRepairQuestion = QStringLiteral(
    "Die Termindatei „%1“ wurde beim letzten Mal nicht ordnungsgemäß geschlossen, vermutlich wegen "
    "eines Absturzes.\n\nSoll Orbilo sie jetzt reparieren und öffnen?");
inline const QString kRepairCaption = QStringLiteral("Termindatei reparieren");

enum class OpenResult {
  Ignored,  // wildcard, address file or no name: the dialog stays open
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
  [[nodiscard]] int openStore(const std::string& storeName, const QString& name);
  void forgetFile();
  void rememberName(const std::string& typedName);

  shell::AppState& state_;
};

// "Letzte Sitzung am dd.mm.yyyy  hh.mm Uhr" of the open file, empty when it
// has no "$AUSGESCHALTEN".
[[nodiscard]] QString lastSessionCaption(shell::AppState& state);

}  // namespace orbilo::appointments
