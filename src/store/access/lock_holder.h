#pragma once
// Who holds a store off, as the messages name it: another program's writer
// lock refuses an open, its reading keeps a change off (the lock states are
// in store/engine/store_engine.h). Texts are UTF-8.

#include <string>

namespace orbilo::store {

// The program name of a running process (Linux: /proc/PID/comm) without
// control characters; empty when it cannot be told (0, a process gone,
// another system).
[[nodiscard]] std::string processName(long pid);

// " („orbilo-termine“, Prozess 4711)", " (Prozess 4711)" when the program
// cannot be told, "" when the process is not known (0).
[[nodiscard]] std::string holderText(long pid);

// Which file a message speaks of: the data file as it is on disk, and
// whether it is the address file (else the appointment file).
struct NamedFile {
  std::string dataFile;
  bool addresses = false;
};

// The message of a change that a reader kept off past the wait: "Die
// Termindatei „…“ wird gerade von einem anderen Programm (…) gelesen; …".
// Nothing was changed, and the same change succeeds once the reader has
// closed the file, so the text asks for another try then.
[[nodiscard]] std::string readerHoldsOffText(const NamedFile& file, long reader);

}  // namespace orbilo::store
