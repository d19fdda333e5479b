#include "appstate/store_rest.h"

namespace orbilo::shell {

StoreRest::StoreRest(store::StoreEngine& engine, std::function<std::vector<int>()> openStores)
    : engine_(engine), openStores_(std::move(openStores)) {
  timer_.setSingleShot(true);
  timer_.setInterval(kRestMs);
  QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { rest(); });
}

void StoreRest::saved() { timer_.start(); }

void StoreRest::rest() {
  bool heldOff = false;
  for (const int handle : openStores_()) {
    if (handle <= 0) continue;
    // A failure here is the disk's: the store's next save reports it, and
    // the marks left on disk ask for a repair at the next start.
    if (engine_.btRest(handle) == 0 && engine_.changeHeldOffBy() >= 0) heldOff = true;
  }
  if (heldOff) timer_.start();
}

}  // namespace orbilo::shell
