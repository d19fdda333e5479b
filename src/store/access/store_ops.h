#pragma once
// StoreOps: the store operations the access layer and the record code call,
// behind a seam so that a test can script any result (the failing double of
// a real store). EngineStoreOps forwards to a StoreEngine.
//
// Results and arguments are those of StoreEngine (store_engine.h).

#include <cstdint>
#include <string>

#include "store/engine/store_engine.h"

namespace orbilo::store {

class StoreOps {
 public:
  virtual ~StoreOps() = default;
  [[nodiscard]] virtual int btOpen(const std::string& base) = 0;
  virtual int btSync(int handle) = 0;
  virtual int btClose(int handle) = 0;
  [[nodiscard]] virtual int btAdd(int handle, const std::uint8_t* rec) = 0;
  [[nodiscard]] virtual int btRead(int handle, std::uint8_t* rec) = 0;
  [[nodiscard]] virtual int btFind(int handle, std::uint8_t* rec) = 0;
  [[nodiscard]] virtual int btWrite(int handle, const std::uint8_t* rec) = 0;
  [[nodiscard]] virtual int btDelete(int handle) = 0;
  [[nodiscard]] virtual int btStart(int handle, std::uint8_t* rec) = 0;
  [[nodiscard]] virtual int btEnd(int handle, std::uint8_t* rec) = 0;
  [[nodiscard]] virtual int btNext(int handle, std::uint8_t* rec) = 0;
  [[nodiscard]] virtual int btPrev(int handle, std::uint8_t* rec) = 0;
  [[nodiscard]] virtual int btSelect(int handle, int index) = 0;
  [[nodiscard]] virtual std::int16_t btStatus() const = 0;
  [[nodiscard]] virtual const std::string& btError() const = 0;
  // The store's duplicates flag (it applies to every index).
  [[nodiscard]] virtual bool allowsDuplicates(int handle) const = 0;
  // The current record's number: 0 none, -1 bad handle.
  [[nodiscard]] virtual std::int32_t currentRecord(int handle) const = 0;
  // The number of records; -1 bad handle, indexes out of step with the data
  // file, or (doubles that do not script it) not known.
  [[nodiscard]] virtual std::int32_t btCount(int) { return -1; }
  // A walk over `handle` met damage that no call reported as an error (a
  // step that did not move, a search that landed behind where the walk
  // was): told like an error of the store. Nothing to do over the engine
  // alone.
  virtual void noteDamage(int) {}
  // Appends gathered and written in runs until the next sync (the engine's
  // btBatchAppends); a double that writes at once has nothing to gather: 1.
  virtual int btBatchAppends(int, bool) { return 1; }
  // When the last change begun failed because another program reading the
  // store kept it off past the wait: that reader's process id, 0 when not
  // known; -1 when it did not fail so (StoreEngine::changeHeldOffBy). A
  // double that scripts no reader: -1.
  [[nodiscard]] virtual long changeHeldOffBy() const { return -1; }
};

class EngineStoreOps final : public StoreOps {
 public:
  explicit EngineStoreOps(StoreEngine& engine) : engine_(engine) {}
  [[nodiscard]] StoreEngine& engine() { return engine_; }

  int btOpen(const std::string& base) override;
  int btSync(int h) override;
  int btClose(int h) override;
  int btAdd(int h, const std::uint8_t* r) override;
  int btRead(int h, std::uint8_t* r) override;
  int btFind(int h, std::uint8_t* r) override;
  int btWrite(int h, const std::uint8_t* r) override;
  int btDelete(int h) override;
  int btStart(int h, std::uint8_t* r) override;
  int btEnd(int h, std::uint8_t* r) override;
  int btNext(int h, std::uint8_t* r) override;
  int btPrev(int h, std::uint8_t* r) override;
  int btSelect(int h, int index) override;
  std::int16_t btStatus() const override;
  const std::string& btError() const override;
  bool allowsDuplicates(int h) const override;
  std::int32_t currentRecord(int h) const override;
  std::int32_t btCount(int h) override;
  int btBatchAppends(int h, bool on) override;
  long changeHeldOffBy() const override;

 private:
  StoreEngine& engine_;
};

}  // namespace orbilo::store
