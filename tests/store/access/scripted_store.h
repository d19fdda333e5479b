#pragma once
// A StoreOps double whose every operation answers with a scripted result and
// records its name, so a test can put the access layer in front of any store
// outcome, failures included.

#include <cstdint>
#include <string>
#include <vector>

#include "store/access/store_ops.h"

namespace orbilo::testing {

class ScriptedStore final : public store::StoreOps {
 public:
  int result = 1;            // what every operation but btSync returns
  int syncResult = 1;        // what btSync returns
  std::int16_t status = 0;   // btStatus after the call
  bool duplicates = true;    // allowsDuplicates
  std::string error;         // btError after the call
  std::int32_t current = 0;  // currentRecord; btNext adds nextMoves to it
  std::int32_t nextMoves = 0;
  long heldOffBy = -1;  // changeHeldOffBy: a reader that kept the change off
  std::vector<std::string> calls;

  int btOpen(const std::string&) override { return note("btOpen"); }
  int btSync(int) override {
    calls.push_back("btSync");
    return syncResult;
  }
  int btClose(int) override { return note("btClose"); }
  int btAdd(int, const std::uint8_t*) override { return note("btAdd"); }
  int btRead(int, std::uint8_t*) override { return note("btRead"); }
  int btFind(int, std::uint8_t*) override { return note("btFind"); }
  int btWrite(int, const std::uint8_t*) override { return note("btWrite"); }
  int btDelete(int) override { return note("btDelete"); }
  int btStart(int, std::uint8_t*) override { return note("btStart"); }
  int btEnd(int, std::uint8_t*) override { return note("btEnd"); }
  int btNext(int, std::uint8_t*) override {
    current += nextMoves;
    return note("btNext");
  }
  int btPrev(int, std::uint8_t*) override { return note("btPrev"); }
  int btSelect(int, int) override { return note("btSelect"); }
  std::int16_t btStatus() const override { return status; }
  const std::string& btError() const override { return error; }
  bool allowsDuplicates(int) const override { return duplicates; }
  std::int32_t currentRecord(int) const override { return current; }
  long changeHeldOffBy() const override { return heldOffBy; }

 private:
  int note(const char* name) {
    calls.emplace_back(name);
    return result;
  }
};

}  // namespace orbilo::testing
