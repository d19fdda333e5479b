#pragma once
// What the commands that only read need of the engine's locks: while a
// command reads a store's files raw, it holds the store's shared lock, so it
// never reads half of another program's flush (the lock states are described
// in store/engine/store_engine.h). A store that the engine refuses for any
// other reason (damaged, left open) is read all the same: showing that is
// the commands' work.

#include <string>

#include "store/engine/store_engine.h"

namespace orbilo::storetools {

class ReadingLock {
 public:
  explicit ReadingLock(const std::string& base);
  ~ReadingLock();
  ReadingLock(const ReadingLock&) = delete;
  ReadingLock& operator=(const ReadingLock&) = delete;

  // A writer is in the middle of a change and did not finish it in time.
  [[nodiscard]] bool busy() const { return busy_; }
  [[nodiscard]] long writer() const { return writer_; }

 private:
  store::StoreEngine engine_;
  int handle_ = 0;
  bool busy_ = false;
  long writer_ = 0;
};

// "BASE wird gerade von einem anderen Programm (Prozess N) geschrieben",
// without the process when it is not known (0).
[[nodiscard]] std::string writtenByOther(const std::string& base, long writer);
// "BASE wird gerade von einem anderen Programm (Prozess 4711) gelesen": a
// reader that keeps a writer's change off.
[[nodiscard]] std::string readByOther(const std::string& base, long reader);

}  // namespace orbilo::storetools
