#pragma once
// The planner keeps its files open for its whole run. After a save the
// engine leaves the indexes' marks held, so that saves close together cost
// one round of syncs; but while they are held, a crash, a kill at logout or
// a power cut sends the next start to the repair question. Once a file has
// rested a short while after its last save, its marks are given back
// (StoreEngine::btRest) and the next save marks them again first.
//
// Every save through the damage watch restarts the wait; when it ends, each
// open store rests, on the window's thread (the engine is not thread-safe).
// The engine refuses a store with a change pending since its last save; that
// change's save starts the wait again. A store that readers keep from
// resting is tried again after another wait.

#include <QTimer>
#include <functional>
#include <vector>

#include "store/engine/store_engine.h"

namespace orbilo::shell {

class StoreRest {
 public:
  // Saves that follow each other within this (typing a few appointments, the
  // steps of an import or a sync) keep their one round of syncs; a crash in
  // the wait still asks for a repair, so it is short.
  static constexpr int kRestMs = 2000;

  // `openStores` gives the handles of the stores open now (0 for none).
  StoreRest(store::StoreEngine& engine, std::function<std::vector<int>()> openStores);

  // A save went through or failed: the wait begins again.
  void saved();
  // The wait (single-shot, kRestMs); for tests, which drive it.
  [[nodiscard]] QTimer& timer() { return timer_; }

 private:
  void rest();

  store::StoreEngine& engine_;
  std::function<std::vector<int>()> openStores_;
  QTimer timer_;
};

}  // namespace orbilo::shell
