#include "store/access/store_ops.h"

#include <utility>

#include "store/access/record_access.h"

namespace orbilo::store {

int EngineStoreOps::btOpen(const std::string& base) { return engine_.btOpen(base); }
int EngineStoreOps::btSync(int h) { return engine_.btSync(h); }
int EngineStoreOps::btClose(int h) { return engine_.btClose(h); }
int EngineStoreOps::btAdd(int h, const std::uint8_t* r) { return engine_.btAdd(h, r); }
int EngineStoreOps::btRead(int h, std::uint8_t* r) { return engine_.btRead(h, r); }
int EngineStoreOps::btFind(int h, std::uint8_t* r) { return engine_.btFind(h, r); }
std::int32_t EngineStoreOps::btCount(int h) { return engine_.btCount(h); }
int EngineStoreOps::btBatchAppends(int h, bool on) { return engine_.btBatchAppends(h, on); }
long EngineStoreOps::changeHeldOffBy() const { return engine_.changeHeldOffBy(); }
int EngineStoreOps::btWrite(int h, const std::uint8_t* r) { return engine_.btWrite(h, r); }
int EngineStoreOps::btDelete(int h) { return engine_.btDelete(h); }
int EngineStoreOps::btStart(int h, std::uint8_t* r) { return engine_.btStart(h, r); }
int EngineStoreOps::btEnd(int h, std::uint8_t* r) { return engine_.btEnd(h, r); }
int EngineStoreOps::btNext(int h, std::uint8_t* r) { return engine_.btNext(h, r); }
int EngineStoreOps::btPrev(int h, std::uint8_t* r) { return engine_.btPrev(h, r); }
int EngineStoreOps::btSelect(int h, int index) { return engine_.btSelect(h, index); }
std::int16_t EngineStoreOps::btStatus() const { return engine_.btStatus(); }
const std::string& EngineStoreOps::btError() const { return engine_.btError(); }
std::int32_t EngineStoreOps::currentRecord(int h) const { return engine_.currentRecord(h); }

bool EngineStoreOps::allowsDuplicates(int handle) const { return engine_.allowsDuplicates(handle); }

// Here rather than beside the other constructor, so that code using the
// access layer over a scripted StoreOps links without the engine.
RecordAccess::RecordAccess(StoreEngine& engine, MessageSink& sink, SlotCountFn slotCount)
    : ownOps_(std::make_unique<EngineStoreOps>(engine)),
      ops_(*ownOps_),
      sink_(sink),
      slotCount_(std::move(slotCount)) {}

}  // namespace orbilo::store
