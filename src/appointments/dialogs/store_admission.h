#pragma once
// Whether an appointment file may be opened, asked of the store before the
// open file is given up (by "Termindatei" and at start-up alike).
//
// The store's probe looks at the files without opening them for use and
// without ever blocking. Its findings and what the user is told:
//
//   Missing       nothing said; the caller creates the file or reports it
//   NotRegular    "… ist keine gewöhnliche Datei": a pipe, a directory or a
//                 device is never opened (a pipe would wait for ever)
//   NoAccess      "… darf nicht geöffnet werden" (permissions)
//   NotAStore     "… ist keine Termindatei" (random bytes, a text file)
//   Locked        another program writes the file: who, where known
//   LeftOpen      the repair question of a file a crash left open
//   Damaged       the repair question of a damaged file
//   Clean         nothing said
//
// Both repair questions default to Nein; on Ja the store is repaired under
// the wait cursor, and a repair that fails is reported. Every message names
// the file as it is on disk.

#include <QString>
#include <string>

#include "store/engine/store_engine.h"

namespace orbilo::shell {
class AppState;
}

namespace orbilo::appointments {

// %1: the file.
inline const QString kRepairQuestion = QStringLiteral(
    "Die Termindatei „%1“ wurde beim letzten Mal nicht ordnungsgemäß geschlossen, vermutlich wegen "
    "eines Absturzes.\n\nSoll Orbilo sie jetzt reparieren und öffnen?");
inline const QString kRepairCaption = QStringLiteral("Termindatei reparieren");

enum class Admission {
  Open,     // the store may be opened (sound, or repaired now)
  Missing,  // no data file: the caller may create it
  Refused,  // the message has been shown; nothing may be opened
};

struct AdmissionResult {
  Admission verdict = Admission::Refused;
  std::string dataFile;   // the data file as found on disk (or as it would be made)
  bool heldByUs = false;  // it is the file this program has open itself
};

// Which file the messages speak of.
enum class StoreKind { Appointments, Addresses };

// The records' layout of each kind: a store of the kind with other keys is
// damaged and repaired to these, one with records of another size is none.
[[nodiscard]] const store::StoreLayout& layoutOf(StoreKind kind);

// Asks the store about `storeName` (a base name) and settles it with the
// user as above.
[[nodiscard]] AdmissionResult admitStore(shell::AppState& state, const std::string& storeName,
                                         StoreKind kind = StoreKind::Appointments);

// The name of an appointment file as it is on disk: the file-name part of
// its data file, without ".dt".
[[nodiscard]] QString shownFileName(const std::string& dataFile);

// "\n\n" and the file, to follow a message that does not name it itself.
[[nodiscard]] QString namingFile(const QString& message, const std::string& file);

}  // namespace orbilo::appointments
