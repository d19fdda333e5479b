#pragma once
// Damage the store meets while the planner reads, told once per action.
//
// Every record the windows read goes through the access layer over this
// watch. A read or a step through an index that gives -1 on an open handle
// is damage (or a failing disk), where an end of file or a missing key gives
// 0; so is what a walk finds wrong itself (noteDamage). The first such result calls the handler, which tells
// the user, naming the file, and offers the repair; from then until the action ends (the handler calls
// endAction once control is back in the event loop) no further failure shows a box: the access layer's
// messages are dropped while quiet() holds, so one damaged page no longer gives a burst of "Dateianfang ?".

#include <functional>

#include "store/access/store_ops.h"

namespace orbilo::shell {

class StoreDamageWatch final : public store::StoreOps {
 public:
  using Handler = std::function<void(int handle)>;

  explicit StoreDamageWatch(store::StoreEngine& engine) : engine_(engine) {}

  // Called with the handle on the first damage of an action; none: only
  // quiet() is set.
  void setHandler(Handler handler) { handler_ = std::move(handler); }
  // Called after every btSync through the watch, whatever its result (the
  // planner's rest after a save, store_rest.h).
  void setSyncListener(std::function<void(int handle)> listener) { synced_ = std::move(listener); }
  // True from the first damage of an action until endAction.
  [[nodiscard]] bool quiet() const { return quiet_; }
  // The handle of the action's first damage; 0 while quiet() does not hold.
  [[nodiscard]] int damagedHandle() const { return damagedHandle_; }
  void endAction() {
    quiet_ = false;
    damagedHandle_ = 0;
  }

  int btOpen(const std::string& base) override { return engine_.btOpen(base); }
  int btSync(int h) override {
    const int result = engine_.btSync(h);
    if (synced_) synced_(h);
    return result;
  }
  int btClose(int h) override { return engine_.btClose(h); }
  int btAdd(int h, const std::uint8_t* r) override { return engine_.btAdd(h, r); }
  int btRead(int h, std::uint8_t* r) override { return watched(h, engine_.btRead(h, r)); }
  int btFind(int h, std::uint8_t* r) override { return watched(h, engine_.btFind(h, r)); }
  int btWrite(int h, const std::uint8_t* r) override { return engine_.btWrite(h, r); }
  int btDelete(int h) override { return engine_.btDelete(h); }
  int btStart(int h, std::uint8_t* r) override { return watched(h, engine_.btStart(h, r)); }
  int btEnd(int h, std::uint8_t* r) override { return watched(h, engine_.btEnd(h, r)); }
  int btNext(int h, std::uint8_t* r) override { return watched(h, engine_.btNext(h, r)); }
  int btPrev(int h, std::uint8_t* r) override { return watched(h, engine_.btPrev(h, r)); }
  int btSelect(int h, int index) override { return engine_.btSelect(h, index); }
  std::int16_t btStatus() const override { return engine_.btStatus(); }
  const std::string& btError() const override { return engine_.btError(); }
  bool allowsDuplicates(int h) const override { return engine_.allowsDuplicates(h); }
  std::int32_t currentRecord(int h) const override { return engine_.currentRecord(h); }
  std::int32_t btCount(int h) override { return engine_.btCount(h); }
  void noteDamage(int h) override { (void)watched(h, -1); }
  long changeHeldOffBy() const override { return engine_.changeHeldOffBy(); }
  int btBatchAppends(int h, bool on) override { return engine_.btBatchAppends(h, on); }

  // Damage met since the watch was made, told or not; an action that must
  // not end with part of what it read (a print job) compares it before and
  // after, since the watch may speak again meanwhile.
  [[nodiscard]] unsigned long damageSeen() const { return damageSeen_; }

 private:
  // A handle the engine does not know gives -1 too: that is no damage.
  int watched(int handle, int result) {
    if (result < 0 && engine_.dataSize(handle) > 0) ++damageSeen_;
    if (result < 0 && !quiet_ && engine_.dataSize(handle) > 0) {
      quiet_ = true;
      damagedHandle_ = handle;
      if (handler_) handler_(handle);
    }
    return result;
  }

  store::StoreEngine& engine_;
  Handler handler_;
  std::function<void(int handle)> synced_;
  bool quiet_ = false;
  int damagedHandle_ = 0;
  unsigned long damageSeen_ = 0;
};

}  // namespace orbilo::shell
