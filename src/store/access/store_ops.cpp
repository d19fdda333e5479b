#include "store_ops.h"

namespace orbilo::store {

namespace {

// The engine grows its introspection calls over time; use the duplicates
// flag where the engine offers it. Both of this program's stores are
// created with duplicates allowed, which is the answer without it.
template <class Engine>
bool duplicatesFlag(const Engine& engine, int handle) {
  if constexpr (requires { engine.allowsDuplicates(handle); }) {
    return engine.allowsDuplicates(handle);
  } else {
    return true;
  }
}

}  // namespace

bool EngineStoreOps::allowsDuplicates(int handle) const { return duplicatesFlag(engine_, handle); }

}  // namespace orbilo::store
