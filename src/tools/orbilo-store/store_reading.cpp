/*
 * Keeps a store open read-only in the engine for as long as a ReadingLock lives, and words the
 * messages about other processes.
 */
#include "tools/orbilo-store/store_reading.h"

namespace orbilo::storetools {

ReadingLock::ReadingLock(const std::string& base) {
  // A handle above 0 is a successful open. Otherwise only the Locked state sets busy_, while
  // writer_ takes the holder in any state, so busy() decides.
  handle_ = engine_.btOpenReadOnly(base);
  if (handle_ > 0) return;
  busy_ = engine_.lastOpen().state == store::StoreState::Locked;
  writer_ = engine_.lastOpen().holder;
}

ReadingLock::~ReadingLock() {
  // A read-only store has nothing to flush: closing cannot lose anything.
  if (handle_ > 0) engine_.btClose(handle_);
}

std::string writtenByOther(const std::string& base, long writer) {
  std::string text = base + " wird gerade von einem anderen Programm";
  if (writer > 0) text += " (Prozess " + std::to_string(writer) + ")";
  return text + " geschrieben";
}

std::string readByOther(const std::string& base, long reader) {
  std::string text = base + " wird gerade von einem anderen Programm";
  if (reader > 0) text += " (Prozess " + std::to_string(reader) + ")";
  return text + " gelesen";
}

}  // namespace orbilo::storetools
