#pragma once
// A StoreOps over a real engine whose btNext fails from a chosen call on,
// leaving the store where it was and claiming a move, as a damaged index
// does: a walk that trusts the status alone never ends on it. Its btSync
// can fail too, as a flush to a full or failing disk does.

#include <cstdint>
#include <string>

#include "store/access/store_ops.h"
#include "store/engine/store_engine.h"

namespace orbilo::testing {

// Forwards to the engine; the btNext calls from `failAt` on fail and leave
// the store where it was, as a damaged index does.
class FailingSteps final : public store::StoreOps {
 public:
  explicit FailingSteps(store::StoreEngine& e) : real_(e) {}
  int failAt = 0;
  bool failSync = false;
  int btOpen(const std::string& b) override { return real_.btOpen(b); }
  int btSync(int h) override { return failSync ? -1 : real_.btSync(h); }
  int btClose(int h) override { return real_.btClose(h); }
  int btAdd(int h, const std::uint8_t* r) override { return real_.btAdd(h, r); }
  int btRead(int h, std::uint8_t* r) override { return real_.btRead(h, r); }
  int btFind(int h, std::uint8_t* r) override { return real_.btFind(h, r); }
  int btWrite(int h, const std::uint8_t* r) override { return real_.btWrite(h, r); }
  int btDelete(int h) override { return real_.btDelete(h); }
  int btStart(int h, std::uint8_t* r) override { return real_.btStart(h, r); }
  int btEnd(int h, std::uint8_t* r) override { return real_.btEnd(h, r); }
  int btNext(int h, std::uint8_t* r) override {
    if (++nexts_ >= failAt && failAt > 0) {
      failing_ = true;
      return -1;
    }
    return real_.btNext(h, r);
  }
  int btPrev(int h, std::uint8_t* r) override { return real_.btPrev(h, r); }
  int btSelect(int h, int i) override { return real_.btSelect(h, i); }
  std::int16_t btStatus() const override {
    constexpr std::int16_t kMoved = -3;  // a step that moved, as a broken one claims
    return failing_ ? kMoved : real_.btStatus();
  }
  const std::string& btError() const override { return real_.btError(); }
  bool allowsDuplicates(int h) const override { return real_.allowsDuplicates(h); }
  std::int32_t currentRecord(int h) const override { return real_.currentRecord(h); }
  std::int32_t btCount(int h) override { return real_.btCount(h); }

 private:
  store::EngineStoreOps real_;
  int nexts_ = 0;
  bool failing_ = false;
};

}  // namespace orbilo::testing
