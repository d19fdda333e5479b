#include "store_ops.h"

#include <utility>

#include "record_access.h"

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

// Here rather than beside the other constructor, so that code using the
// access layer over a scripted StoreOps links without the engine.
RecordAccess::RecordAccess(StoreEngine& engine, MessageSink& sink, SlotCountFn slotCount)
    : ownOps_(std::make_unique<EngineStoreOps>(engine)),
      ops_(*ownOps_),
      sink_(sink),
      slotCount_(std::move(slotCount)) {}

}  // namespace orbilo::store
